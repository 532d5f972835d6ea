#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wux {

class BinderLink;

// Binds properties of view objects to key paths of a model object, both ways:
//
//   Binder binder;
//   binder.bind(givenNameField, "text", u"contact.nameComponents.givenName"_s);
//   binder.bind(angleBox, "value", u"customization.pixelFill.angle"_s);
//   binder.bind(formatBox, "currentIndex", u"contact.formatType"_s);
//   binder.bind(hiddenBox, "checked", u"wifi.isHidden"_s);
//   binder.setRoot(model);
//
// - A key path names properties from the root, separated by "."; every property before the last
//   holds a QObject. Each object on the path is observed through the NOTIFY signal of the next
//   property, so when one is replaced (Model::setContact emits contactChanged) the rest of the
//   path is resolved again and the new value shown.
// - The model's value is pushed to the view property at once (bind, setRoot, a path resolved
//   again) and on every NOTIFY of the last property. A push never writes back: it registers no
//   undo step and edits nothing. A value the view already shows is not written again.
// - A change of the view property (its NOTIFY signal, or Options::viewSignal) writes the value to
//   the model property. When the model keeps another value than the one written (a setter that
//   normalises), the model's value is shown: at once, or for a text view property when the run
//   of edits ends, so typing is never disturbed.
// - Undo: the changes of one run of edits in one view are one undo step (see
//   UndoManager::CoalescingScope). A run ends when the view loses the focus inside its window,
//   when Options::runEndSignal fires, on endEditRuns(), and when the undo manager breaks it
//   (another step, undo, redo, a write of the document). Text view properties keep runs; every
//   change of another property is a step of its own, unless Options::oneUndoStepPerRun says
//   otherwise.
// - Converters translate the value on the way: toView from the model's value, toModel from the
//   view's. An invalid QVariant from toModel writes nothing.
// - Without a root, or when the path cannot be resolved (an object is null, or has no such
//   property), the view shows the default value of its property type (empty text, 0, unchecked)
//   and its changes go nowhere.
// - A binding ends when its view goes away or on unbindAll(). Main thread only.
class Binder : public QObject
{
    Q_OBJECT

public:
    using Converter = std::function<QVariant(const QVariant&)>;

    struct Options
    {
        Converter toView;
        Converter toModel;
        // Signature of the view's signal that announces a change, for a property without NOTIFY
        // ("textChanged()").
        QByteArray viewSignal;
        // Signature of the view's signal that ends a run of edits ("editingFinished()").
        QByteArray runEndSignal;
        // Whether a run of edits is one undo step; unset: only for text view properties.
        std::optional<bool> oneUndoStepPerRun;
    };

    explicit Binder(QObject* parent = nullptr);
    ~Binder() override;

    QObject* root() const { return m_root; }
    // Resolves every key path again from the new root and shows its values.
    void setRoot(QObject* root);

    // Binds the view's property to the key path from the root and shows the model's value. A
    // view without that property, or without the signal named in the options, is a programming
    // error and stops the program.
    void bind(QObject* view, const char* viewProperty, const QString& keyPath, Options options = {});

    // Ends every run of edits: the next change of any view starts a new undo step.
    void endEditRuns();
    void unbindAll();
    int count() const { return int(m_links.size()); }

private:
    QPointer<QObject> m_root;
    std::vector<std::unique_ptr<BinderLink>> m_links;
};

} // namespace wux
