/*
 * Keeps view properties and model properties in step through one BinderLink per binding. A link
 * walks its key path from the root, connecting to the NOTIFY signals on the way, and ends at the
 * leaf object; push() carries the leaf's value to the view and viewChanged() carries the view's
 * value back. The flags m_pushing and m_writing keep one direction from setting off the other.
 * Each link also holds a run number, which it passes to the undo manager with its writes when its
 * edits are to be merged into one step.
 */
#include "Binder.h"

#include "UndoManager.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMetaMethod>
#include <QMetaProperty>

namespace wux {

namespace {

quint64 newRun()
{
    // The first run is 1, as viewChanged() passes 0 for a write that must not be merged.
    static quint64 lastRun = 0;
    return ++lastRun;
}

// The signals are known only as QMetaMethod at run time, and connecting those needs the slot as a
// QMetaMethod too. The signature must be in normalized form and name a slot of the object.
QMetaMethod slotNamed(const QObject* object, const char* signature)
{
    const QMetaObject* meta = object->metaObject();
    return meta->method(meta->indexOfSlot(signature));
}

QMetaMethod viewSignalOf(const QObject* view, const QByteArray& signature)
{
    const QByteArray normalized = QMetaObject::normalizedSignature(signature.constData());
    const QMetaObject* meta = view->metaObject();
    const int index = meta->indexOfSignal(normalized.constData());
    if (index < 0)
        qFatal("Binder: %s has no signal %s", meta->className(), normalized.constData());
    return meta->method(index);
}

// The value in the property's own type, so values of equal meaning compare equal.
QVariant asPropertyType(const QMetaProperty& property, const QVariant& value)
{
    // An invalid value stays invalid, which push() relies on to fall back to the default.
    if (property.metaType() == QMetaType::fromType<QVariant>() || !value.isValid())
        return value;
    QVariant converted = value;
    // A failed convert() still changes the variant, so the untouched value is returned in that
    // case.
    if (converted.metaType() != property.metaType() && !converted.convert(property.metaType()))
        return value;
    return converted;
}

} // namespace

// One bound view property and its resolved key path.
class BinderLink : public QObject
{
    Q_OBJECT

public:
    BinderLink(QObject* view, const QMetaProperty& viewProperty, const QString& keyPath, Binder::Options options)
        : m_view(view)
        , m_viewProperty(viewProperty)
        , m_options(std::move(options))
        , m_run(newRun())
    {
        // Kept as UTF-8 because the property lookup takes a C string.
        for (const QString& name : keyPath.split(u'.'))
            m_path.push_back(name.toUtf8());
        const bool isText = viewProperty.metaType() == QMetaType::fromType<QString>();
        m_isText = isText;
        m_coalesces = m_options.oneUndoStepPerRun.value_or(isText);

        const QMetaMethod changed =
            m_options.viewSignal.isEmpty() ? viewProperty.notifySignal() : viewSignalOf(view, m_options.viewSignal);
        if (changed.isValid())
            connect(view, changed, this, slotNamed(this, "viewChanged()"));
        if (!m_options.runEndSignal.isEmpty())
            connect(view, viewSignalOf(view, m_options.runEndSignal), this, slotNamed(this, "endRun()"));
        view->installEventFilter(this);
    }

    QObject* view() const { return m_view; }

    void resolve(QObject* root)
    {
        // Without this, objects that have left the path would still trigger pathChanged() or
        // modelChanged().
        for (const QMetaObject::Connection& connection : m_pathConnections)
            disconnect(connection);
        m_pathConnections.clear();
        m_leaf = nullptr;
        m_leafProperty = {};

        QObject* object = root;
        // For "contact.givenName" the first round connects the root's contact to pathChanged() and
        // steps into the contact; the second connects givenName to modelChanged() and makes the
        // contact the leaf. A null object or an unknown name ends the walk without a leaf, but the
        // connections made so far stay, so a later change there resolves the path again.
        for (std::size_t i = 0; object && i < m_path.size(); ++i) {
            const QMetaObject* meta = object->metaObject();
            const int index = meta->indexOfProperty(m_path[i].constData());
            if (index < 0)
                break;
            const QMetaProperty property = meta->property(index);
            const bool last = i + 1 == m_path.size();
            if (property.hasNotifySignal())
                m_pathConnections.push_back(connect(object, property.notifySignal(), this,
                                                    slotNamed(this, last ? "modelChanged()" : "pathChanged()")));
            if (last) {
                m_leaf = object;
                m_leafProperty = property;
                break;
            }
            object = qvariant_cast<QObject*>(property.read(object));
        }
        // Also needed without a leaf, to replace the old object's value in the view.
        push();
    }

    void setRoot(QObject* root)
    {
        m_root = root;
        resolve(root);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::FocusOut) {
            // A switch to another window or a pop-up keeps the run: the user comes back to the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                endRun();
        }
        return false;
    }

public Q_SLOTS:
    void endRun()
    {
        m_run = newRun();
        // The text the model kept instead of the typed one is shown now that typing is over.
        if (m_pendingPush) {
            m_pendingPush = false;
            push();
        }
    }

    void pathChanged()
    {
        // Edits from now on reach another object: a step of their own.
        m_run = newRun();
        resolve(m_root);
    }

    void modelChanged()
    {
        // During the link's own write the NOTIFY is ignored; viewChanged() compares the values
        // afterwards.
        if (!m_writing)
            push();
    }

    void viewChanged()
    {
        // A change signal caused by push() must not be written back to the model.
        if (m_pushing || !m_view || !m_leaf || !m_leafProperty.isWritable())
            return;
        QVariant value = m_viewProperty.read(m_view);
        if (m_options.toModel) {
            value = m_options.toModel(value);
            if (!value.isValid())
                return;
        }
        value = asPropertyType(m_leafProperty, value);
        // The write can delete the leaf or replace an object on the path, so the leaf is
        // remembered to notice either.
        const QPointer<QObject> leaf = m_leaf;
        {
            // The block ends the scope before anything is pushed, so that it covers the model
            // write alone.
            const UndoManager::CoalescingScope scope(m_coalesces ? m_run : 0);
            m_writing = true;
            m_leafProperty.write(leaf, value);
            m_writing = false;
        }
        // If the path was resolved again during the write, resolve() has already pushed the new
        // leaf's value.
        if (!leaf || leaf != m_leaf)
            return;
        // If a setter trims "Ann " to "Ann", a text view keeps the blank until endRun(), while
        // another kind of property is corrected at once.
        if (m_leafProperty.read(leaf) != value) {
            if (m_isText)
                m_pendingPush = true;
            else
                push();
        }
    }

private:
    void push()
    {
        if (!m_view)
            return;
        // An unresolved path gives an invalid value, which is passed to toView as well, so a
        // converter has to cope with it.
        QVariant value = m_leaf ? m_leafProperty.read(m_leaf) : QVariant();
        if (m_options.toView)
            value = m_options.toView(value);
        value = asPropertyType(m_viewProperty, value);
        if (!value.isValid())
            value = QVariant(m_viewProperty.metaType());
        if (m_viewProperty.read(m_view) == value)
            return;
        m_pushing = true;
        m_viewProperty.write(m_view, value);
        m_pushing = false;
    }

    QPointer<QObject> m_view;
    QMetaProperty m_viewProperty;
    Binder::Options m_options;
    std::vector<QByteArray> m_path;
    QPointer<QObject> m_root;
    QPointer<QObject> m_leaf;
    QMetaProperty m_leafProperty;
    std::vector<QMetaObject::Connection> m_pathConnections;
    // Replaced whenever the next edit must not merge with the earlier ones.
    quint64 m_run;
    bool m_isText = false;
    bool m_coalesces = false;
    bool m_pushing = false;
    bool m_writing = false;
    // Set only for text properties, and cleared by endRun().
    bool m_pendingPush = false;
};

Binder::Binder(QObject* parent)
    : QObject(parent)
{
}

Binder::~Binder() = default;

void Binder::setRoot(QObject* root)
{
    if (m_root)
        disconnect(m_root, &QObject::destroyed, this, nullptr);
    m_root = root;
    // A destroyed root acts like setRoot(nullptr): the links let go of it and the views show their
    // defaults.
    if (root)
        connect(root, &QObject::destroyed, this, [this] { setRoot(nullptr); });
    for (const auto& link : m_links)
        link->setRoot(root);
}

void Binder::bind(QObject* view, const char* viewProperty, const QString& keyPath, Options options)
{
    const QMetaObject* meta = view->metaObject();
    const int index = meta->indexOfProperty(viewProperty);
    if (index < 0)
        qFatal("Binder: %s has no property %s", meta->className(), viewProperty);
    auto link = std::make_unique<BinderLink>(view, meta->property(index), keyPath, std::move(options));
    BinderLink* raw = link.get();
    // The lambda only compares the raw pointer, to find the link to erase.
    connect(view, &QObject::destroyed, this, [this, raw] {
        std::erase_if(m_links, [raw](const std::unique_ptr<BinderLink>& l) { return l.get() == raw; });
    });
    m_links.push_back(std::move(link));
    raw->setRoot(m_root);
}

void Binder::endEditRuns()
{
    for (const auto& link : m_links)
        link->endRun();
}

void Binder::unbindAll()
{
    for (const auto& link : m_links) {
        // A connection left behind would keep the address of a deleted link, and could later erase
        // a new link that was given the same address.
        if (QObject* view = link->view())
            disconnect(view, &QObject::destroyed, this, nullptr);
    }
    m_links.clear();
}

} // namespace wux

#include "Binder.moc"
