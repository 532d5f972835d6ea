/*
 * Finds the first usable application from a list of desktop entry ids and starts it as a detached
 * process. launch() asks installedCommand(), which searches the folders for each id and has
 * desktopEntryCommand() turn the file into a program path, arguments and a working directory. The
 * Exec value is unescaped twice on the way, first as a string of the entry file and then by the
 * quoting rules of a command line. An entry that can't be used gives no command, and the search
 * goes on with the next id.
 */
#include "AppLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace wux {

namespace {

// The keys of the "[Desktop Entry]" group, unlocalised, with the string escapes (\s \n \t \r \\)
// resolved.
QHash<QString, QString> desktopEntryGroup(const QByteArray& entry)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& rawLine : entry.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // The next header ends the wanted group, so an Exec key of a later group, such as an
            // action's, isn't picked up.
            if (inGroup)
                break;
            inGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The comparison drops lines without an equals sign and lines with nothing before it.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Localised keys such as "Name[de]" are skipped, and the first of several equal keys wins.
        if (key.contains(u'[') || keys.contains(key))
            continue;
        const QString raw = line.mid(equals + 1).trimmed();
        QString value;
        value.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            // A backslash at the very end has nothing to escape and is kept.
            if (c != u'\\' || i + 1 == raw.size()) {
                value += c;
                continue;
            }
            const QChar next = raw.at(++i);
            // The file text \\$ becomes \$ here, and desktopExecArguments() then makes $ of it.
            switch (next.unicode()) {
            case 's':
                value += u' ';
                break;
            case 'n':
                value += u'\n';
                break;
            case 't':
                value += u'\t';
                break;
            case 'r':
                value += u'\r';
                break;
            default:
                // "\\" gives one backslash; other escapes are left for the Exec quoting.
                if (next != u'\\')
                    value += u'\\';
                value += next;
            }
        }
        keys.insert(key, value);
    }
    return keys;
}

// The argument without its field codes ("%f", "%U", ...); "%%" is a percent sign.
QString withoutFieldCodes(const QString& argument)
{
    QString result;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument.at(i) != u'%') {
            result += argument.at(i);
            continue;
        }
        if (i + 1 < argument.size() && argument.at(i + 1) == u'%')
            result += u'%';
        // Skips the character after the percent sign, whatever it is: "--open=%u" becomes
        // "--open=", "50%%" becomes "50%", and a lone percent sign at the end disappears.
        ++i;
    }
    return result;
}

// Tells an argument that is nothing but a field code. desktopEntryCommand() leaves it out
// altogether, since removing just the code would pass an empty argument to the program.
bool isFieldCode(const QString& argument)
{
    return argument.size() == 2 && argument.at(0) == u'%' && argument.at(1) != u'%';
}

// The program's path: an absolute path to an executable file, or a name found on PATH.
std::optional<QString> executablePath(const QString& program)
{
    if (program.isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        if (info.isFile() && info.isExecutable())
            return program;
        return std::nullopt;
    }
    // A relative path with a slash is neither absolute nor a plain name to look up, so it is
    // refused.
    if (program.contains(u'/'))
        return std::nullopt;
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

} // namespace

// Splits the text character by character. current collects the argument and inArgument notes that
// one has begun, which keeps empty quoted arguments: a "" "b c"d gives three, namely a, an empty
// one and b cd. An open quote or a backslash at the end gives nothing, while empty text gives an
// empty list.
std::optional<QStringList> desktopExecArguments(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                if (i + 1 == exec.size())
                    return std::nullopt;
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else if (c == u'\\') {
            if (i + 1 == exec.size())
                return std::nullopt;
            current += exec.at(++i);
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    return arguments;
}

std::optional<DesktopCommand> desktopEntryCommand(const QByteArray& entry)
{
    const QHash<QString, QString> keys = desktopEntryGroup(entry);
    // A missing key reads as empty text, so an entry without a Type is refused and one without
    // Hidden passes.
    if (keys.value(u"Type"_s) != u"Application"_s || keys.value(u"Hidden"_s) == u"true"_s)
        return std::nullopt;
    if (const QString tryExec = keys.value(u"TryExec"_s); !tryExec.isEmpty() && !executablePath(tryExec))
        return std::nullopt;
    // A missing Exec key ends here too, as its empty text gives no arguments.
    const std::optional<QStringList> arguments = desktopExecArguments(keys.value(u"Exec"_s));
    if (!arguments || arguments->isEmpty())
        return std::nullopt;

    DesktopCommand command;
    const std::optional<QString> program = executablePath(arguments->first());
    if (!program)
        return std::nullopt;
    command.program = *program;
    // Starts at 1 because the first argument is the program, already resolved to its path.
    for (qsizetype i = 1; i < arguments->size(); ++i) {
        const QString& argument = arguments->at(i);
        if (!isFieldCode(argument))
            command.arguments.append(withoutFieldCodes(argument));
    }
    // Empty without a Path key; QProcess then starts the program in this process's own working
    // directory.
    command.workingDirectory = keys.value(u"Path"_s);
    return command;
}

AppLauncher::AppLauncher(QStringList desktopEntryIds, QStringList applicationFolders)
    : m_desktopEntryIds(std::move(desktopEntryIds))
    , m_applicationFolders(std::move(applicationFolders))
{
}

AppLauncher::~AppLauncher() = default;

// Where this list is given to the constructor, its order is the order of preference, because
// installedCommand() takes the first id that yields a command.
QStringList AppLauncher::passwordManagerEntries()
{
    return {
        u"org.gnome.seahorse.Application.desktop"_s,
        u"seahorse.desktop"_s,
        u"org.kde.kwalletmanager5.desktop"_s,
        u"org.keepassxc.KeePassXC.desktop"_s,
    };
}

std::optional<DesktopCommand> AppLauncher::installedCommand() const
{
    // An empty folder list stands for the standard application folders of the platform.
    const QStringList folders = m_applicationFolders.isEmpty()
        ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
        : m_applicationFolders;
    // Ids are the outer loop, so an earlier id in the last folder beats a later id in the first.
    for (const QString& id : m_desktopEntryIds) {
        // The first folder that has the entry decides, as it hides the ones after it.
        for (const QString& folder : folders) {
            QFile file(QDir(folder).filePath(id));
            if (!file.exists())
                continue;
            constexpr qint64 kEntryLimit = 1 << 20;
            // Entries above 1048576 bytes aren't read. Leaving the folder loop here means that an
            // unreadable entry still hides one of the same name further on.
            if (!file.open(QIODevice::ReadOnly) || file.size() > kEntryLimit)
                break;
            if (std::optional<DesktopCommand> command = desktopEntryCommand(file.readAll()))
                return command;
            break;
        }
    }
    return std::nullopt;
}

// Looks the entry up anew on each call, so a program installed in the meantime is found. False
// when there is no command or the start fails.
bool AppLauncher::launch()
{
    const std::optional<DesktopCommand> command = installedCommand();
    return command && start(*command);
}

bool AppLauncher::start(const DesktopCommand& command)
{
    // The program runs on after this one quits. True tells that it was started, not how it ended.
    return QProcess::startDetached(command.program, command.arguments, command.workingDirectory);
}

} // namespace wux
