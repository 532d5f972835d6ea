/*
 * Builds the contact form in code, binds its fields to the model by key path and keeps the
 * vCard-only controls enabled in step with the contact's format. The constructor runs buildForm(),
 * bindFields() and foldGroups() in that order, as the later steps use the widgets made by the
 * first. A change of represented object leads through observeModel() to observeContactFormat(), so
 * the pane follows first the model and then its current contact. Cards from the drop button and
 * from the shared picker both end in importContact(), which, like the erase action, names the undo
 * step.
 */
#include "ContactViewController.h"

#include "AquaPopUpButton.h"
#include "ContactPhoneLabelPopupButton.h"
#include "ContactPicker.h"
#include "ContactsDragDropButton.h"
#include "FoldGroup.h"
#include "FramedTextField.h"
#include "content/Contact.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"
#include "platform/DefaultsSettings.h"
#include "platform/Diagnostics.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Equals the index of vCard in the format pop-up, whose currentIndex is bound straight to
// contact.formatType.
constexpr qint64 kVCardFormat = 1;
// Must equal the number of titles in socialServiceTitles(): a larger count would let through an
// index without an item, a smaller one would show the last services as the first.
constexpr int kSocialServiceCount = 14;

// Shows a stored integer as a pop-up index: values the pop-up has not as `fallback`.
Binder::Options indexOptions(int count, int fallback)
{
    Binder::Options options;
    // With count 6 and fallback 0, a stored 3 gives 3, while 6, -1 and a value that is not a
    // number all give 0. The lambda copies both numbers, as it outlives this call.
    options.toView = [count, fallback](const QVariant& value) {
        bool ok = false;
        const qlonglong index = value.toLongLong(&ok);
        return QVariant(ok && index >= 0 && index < count ? int(index) : fallback);
    };
    return options;
}

// The position of a title is the value bound to contact.social.serviceType, so reordering the list
// or inserting into it would change the meaning of stored contacts. A new service belongs at the
// end, with kSocialServiceCount raised.
QStringList socialServiceTitles()
{
    // A free function has no tr() of its own; this one looks the titles up in the context of the
    // class.
    const auto tr = [](const char* text) { return QCoreApplication::translate("ContactViewController", text); };
    return {tr("LinkedIn"),  tr("LinkedIn (Company)"),
            tr("Instagram"), tr("Skype"),
            tr("Twitter"),   tr("Facebook"),
            tr("YouTube"),   tr("Flickr"),
            tr("MySpace"),   tr("QQ"),
            tr("Weibo"),     tr("GitHub"),
            tr("Pinterest"), tr("VK")};
}

// A toggle of a folding group: a flat button with a link-like title.
QToolButton* makeToggleButton(const QString& objectName)
{
    // The button gets no text here; foldGroups() passes the title on together with the group.
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

// A group of rows that folds; its rows are laid out in a grid of its own.
QWidget* makeGroup(const QString& objectName, QGridLayout*& grid)
{
    // The caller receives the grid through the reference and fills it. The group has no parent
    // until it is added to the form's column, which then owns it.
    auto* group = new QWidget;
    group->setObjectName(objectName);
    grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    return group;
}

} // namespace

// Nothing can be bound before buildForm() has run, as bindFields() finds its controls by object
// name among the children of this pane.
ContactViewController::ContactViewController(QWidget* parent)
    : BaseViewController(parent)
{
    setObjectName(u"ContactViewController"_s);
    buildForm();
    bindFields();
    foldGroups();
    connect(this, &BaseViewController::representedObjectChanged, this, &ContactViewController::observeModel);
    // activated comes only from a choice by the user, not from a change of index in code, so
    // loading a contact does not overwrite the preferred format.
    connect(m_formatPopUpButton, &QComboBox::activated, this, &ContactViewController::changeFormatAction);
    connect(m_eraseButton, &QAbstractButton::clicked, this, &ContactViewController::eraseContactAction);
    connect(m_dragDropButton, &QAbstractButton::clicked, this, &ContactViewController::showContactPickerAction);
    QPointer<ContactViewController> pane(this);
    m_dragDropButton->setCompletion([pane](const QByteArray& vCardData) {
        if (pane)
            pane->importContact(vCardData);
    });
    // Until a contact is observed, the vCard-only controls start disabled.
    setAllowsAdvancedContactProperties(false);
}

ContactViewController::~ContactViewController()
{
    // The base destructor would drop these connections too, but only after the members of this
    // class are gone; cutting them first keeps a late signal from reaching a half-destroyed pane.
    disconnect(m_contactObservation);
    disconnect(m_formatObservation);
}

// Null without a model, for example before the pane has been given an object to represent; callers
// have to check.
Contact* ContactViewController::contact() const
{
    const Model* model = this->model();
    return model ? model->contact() : nullptr;
}

ContentItem* ContactViewController::contentItem() const
{
    return contact();
}

QString ContactViewController::importActionName()
{
    return tr("Import Contact");
}

QString ContactViewController::eraseActionName()
{
    return tr("Erase Contact");
}

// Most widgets are made without a parent. They become children of the content widget when their
// layout joins the column, and findChild() in bindFields() depends on that.
void ContactViewController::buildForm()
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);

    // The object name is the key by which bindFields() finds the field again. A field marked
    // vCardOnly also joins m_vCardOnlyControls, so setAllowsAdvancedContactProperties() switches
    // it with the format.
    const auto field = [this](const QString& name, const QString& placeholder, bool vCardOnly = false) {
        auto* edit = new FramedTextField;
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        edit->setVCardOnly(vCardOnly);
        if (vCardOnly)
            m_vCardOnlyControls.push_back(edit);
        return edit;
    };
    const auto heading = [](const QString& text) {
        auto* label = new QLabel(text);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };

    // Format, drop button and Erase.
    auto* top = new QHBoxLayout;
    auto* formatLabel = new QLabel(tr("Format:"));
    m_formatPopUpButton = new AquaPopUpButton;
    m_formatPopUpButton->setObjectName(u"formatPopUpButton"_s);
    // The order is fixed by the stored values: index 0 is MECARD and index 1 is kVCardFormat.
    m_formatPopUpButton->addItems({tr("MECARD"), tr("vCard")});
    m_formatPopUpButton->setToolTip(tr("MECARD is shorter; vCard carries every field"));
    formatLabel->setBuddy(m_formatPopUpButton);
    m_dragDropButton = new ContactsDragDropButton;
    m_dragDropButton->setObjectName(u"dragDropButton"_s);
    auto* erase = new QPushButton(tr("Erase"));
    erase->setObjectName(u"eraseButton"_s);
    erase->setToolTip(tr("Empty every field of the card"));
    m_eraseButton = erase;
    top->addWidget(formatLabel);
    top->addWidget(m_formatPopUpButton);
    top->addStretch(1);
    top->addWidget(m_dragDropButton);
    top->addWidget(erase);
    column->addLayout(top);
    column->addSpacing(8);

    // Name.
    column->addWidget(heading(tr("Name")));
    auto* names = new QGridLayout;
    m_givenNameTextField = field(u"givenNameTextField"_s, tr("First name"));
    names->addWidget(m_givenNameTextField, 0, 0);
    names->addWidget(field(u"familyNameTextField"_s, tr("Last name")), 0, 1);
    column->addLayout(names);
    m_toggleNameButton = makeToggleButton(u"toggleNameButton"_s);
    column->addWidget(m_toggleNameButton, 0, Qt::AlignLeft);
    QGridLayout* extended = nullptr;
    m_nameExtendedPropertiesStackView = makeGroup(u"nameExtendedPropertiesStackView"_s, extended);
    extended->addWidget(field(u"namePrefixTextField"_s, tr("Title"), true), 0, 0);
    // The one field of this group that stays enabled for a MECARD; the other four are vCard-only.
    extended->addWidget(field(u"middleNameTextField"_s, tr("Middle name")), 0, 1);
    extended->addWidget(field(u"nameSuffixTextField"_s, tr("Suffix"), true), 0, 2);
    extended->addWidget(field(u"jobTitleTextField"_s, tr("Job title"), true), 1, 0, 1, 3);
    extended->addWidget(field(u"companyTextField"_s, tr("Company"), true), 2, 0, 1, 3);
    column->addWidget(m_nameExtendedPropertiesStackView);

    // Phone numbers: the first two with their labels.
    column->addWidget(heading(tr("Phone")));
    auto* phones = new QGridLayout;
    phones->setColumnStretch(0, 1);
    // Counts from 1 because the number goes into the object names, while grid rows count from 0: i
    // = 1 makes phone1TextField and phoneLabelPopuButton1 in row 0. bindFields() looks up these
    // exact spellings, so a name has to be changed in both places.
    for (int i = 1; i <= 2; ++i) {
        phones->addWidget(field(u"phone%1TextField"_s.arg(i), tr("Phone number")), i - 1, 0);
        auto* label = new ContactPhoneLabelPopupButton;
        label->setObjectName(u"phoneLabelPopuButton%1"_s.arg(i));
        // Only the label depends on the format; the number beside it can be edited in either one.
        m_vCardOnlyControls.push_back(label);
        phones->addWidget(label, i - 1, 1);
    }
    column->addLayout(phones);
    m_togglePhonesButton = makeToggleButton(u"togglePhonesButton"_s);
    column->addWidget(m_togglePhonesButton, 0, Qt::AlignLeft);
    QGridLayout* more = nullptr;
    m_additionalPhoneStackView = makeGroup(u"additionalPhoneStackView"_s, more);
    // The third and fourth numbers have no label pop-up, so bindFields() binds only their text.
    more->addWidget(field(u"phone3TextField"_s, tr("Phone number")), 0, 0);
    more->addWidget(field(u"phone4TextField"_s, tr("Phone number")), 1, 0);
    column->addWidget(m_additionalPhoneStackView);

    // On-line.
    column->addWidget(heading(tr("Internet")));
    column->addWidget(field(u"emailTextField"_s, tr("E-mail (several separated by commas)")));
    column->addWidget(field(u"websiteTextField"_s, tr("Website")));
    auto* social = new QHBoxLayout;
    auto* service = new AquaPopUpButton;
    service->setObjectName(u"socialServicePopUpButton"_s);
    service->addItems(socialServiceTitles());
    // The pop-up is not made by the field helper, so it has to be registered by hand to follow the
    // format.
    m_vCardOnlyControls.push_back(service);
    social->addWidget(service);
    social->addWidget(field(u"socialNetwork1TextField"_s, tr("User name"), true), 1);
    column->addLayout(social);

    // Address.
    column->addWidget(heading(tr("Address")));
    auto* address = new QGridLayout;
    address->setColumnStretch(1, 1);
    address->addWidget(field(u"streetTextField"_s, tr("Street")), 0, 0, 1, 2);
    address->addWidget(field(u"zipTextField"_s, tr("ZIP")), 1, 0);
    address->addWidget(field(u"cityTextField"_s, tr("City")), 1, 1);
    address->addWidget(field(u"regionTextField"_s, tr("Region")), 2, 0);
    address->addWidget(field(u"countryTextField"_s, tr("Country")), 2, 1);
    column->addLayout(address);

    // Note.
    m_toggleNoteButton = makeToggleButton(u"toggleNoteButton"_s);
    column->addWidget(m_toggleNoteButton, 0, Qt::AlignLeft);
    QGridLayout* note = nullptr;
    m_noteStackView = makeGroup(u"noteStackView"_s, note);
    note->addWidget(field(u"noteTextField"_s, tr("Note")), 0, 0);
    column->addWidget(m_noteStackView);
    column->addStretch(1);
}

void ContactViewController::bindFields()
{
    // Joins a field's text to a key path below the model's contact. A name that matches no line
    // edit stops a debug build at the assertion, which catches a field renamed in buildForm()
    // alone.
    const auto text = [this](const char* name, const QString& keyPath) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name));
        Q_ASSERT(edit);
        binder().bind(edit, "text", keyPath);
    };
    text("givenNameTextField", u"contact.nameComponents.givenName"_s);
    text("familyNameTextField", u"contact.nameComponents.familyName"_s);
    text("middleNameTextField", u"contact.nameComponents.middleName"_s);
    text("namePrefixTextField", u"contact.nameComponents.namePrefix"_s);
    text("nameSuffixTextField", u"contact.nameComponents.nameSuffix"_s);
    text("jobTitleTextField", u"contact.jobTitle"_s);
    text("companyTextField", u"contact.company"_s);
    text("phone1TextField", u"contact.phoneNumbers.phone1"_s);
    text("phone2TextField", u"contact.phoneNumbers.phone2"_s);
    text("phone3TextField", u"contact.phoneNumbers.phone3"_s);
    text("phone4TextField", u"contact.phoneNumbers.phone4"_s);
    text("emailTextField", u"contact.email"_s);
    text("websiteTextField", u"contact.website"_s);
    text("socialNetwork1TextField", u"contact.social.userName"_s);
    text("streetTextField", u"contact.address.street"_s);
    text("cityTextField", u"contact.address.city"_s);
    text("zipTextField", u"contact.address.zip"_s);
    text("regionTextField", u"contact.address.region"_s);
    text("countryTextField", u"contact.address.country"_s);
    text("noteTextField", u"contact.note"_s);

    // Any format but vCard is written as a MECARD, so it shows as one.
    binder().bind(m_formatPopUpButton, "currentIndex", u"contact.formatType"_s, indexOptions(2, 0));
    // Taken from the list of titles, so the accepted range grows with it. With the six titles
    // there are now, a stored type of 6 or more shows as item 0, the empty label.
    const int labels = int(ContactPhoneLabelPopupButton::labelTitles().size());
    binder().bind(findChild<QComboBox*>(u"phoneLabelPopuButton1"_s), "currentIndex",
                  u"contact.phoneNumbers.label1Type"_s, indexOptions(labels, 0));
    binder().bind(findChild<QComboBox*>(u"phoneLabelPopuButton2"_s), "currentIndex",
                  u"contact.phoneNumbers.label2Type"_s, indexOptions(labels, 0));
    binder().bind(findChild<QComboBox*>(u"socialServicePopUpButton"_s), "currentIndex", u"contact.social.serviceType"_s,
                  indexOptions(kSocialServiceCount, 0));
}

void ContactViewController::foldGroups()
{
    // Each call pairs a group with the button that folds it and the title of that button.
    addFoldGroup(m_nameExtendedPropertiesStackView, m_toggleNameButton, FoldGroup::addNamePropertiesTitle());
    addFoldGroup(m_additionalPhoneStackView, m_togglePhonesButton, FoldGroup::addPhoneNumbersTitle());
    addFoldGroup(m_noteStackView, m_toggleNoteButton, FoldGroup::addNoteTitle());
}

void ContactViewController::observeModel()
{
    // The former model has to be let go first, or its contactChanged would keep calling this pane
    // after another model took its place. Disconnecting an empty connection does nothing, so the
    // first run needs no special case.
    disconnect(m_contactObservation);
    if (Model* model = this->model())
        m_contactObservation =
            connect(model, &Model::contactChanged, this, &ContactViewController::observeContactFormat);
    // Called directly as well, since contactChanged reports only later replacements and not the
    // contact the model already has.
    observeContactFormat();
}

void ContactViewController::observeContactFormat()
{
    // Runs for each new contact. Without this step, a format change in the replaced contact would
    // still enable or disable the controls of the present one.
    disconnect(m_formatObservation);
    Contact* contact = this->contact();
    // Without a contact the controls keep the state they had.
    if (!contact)
        return;
    // The captured pointer is valid whenever the lambda runs, because the contact is the sender
    // and its destruction ends the connection. The pane as context object ends it from the other
    // side.
    m_formatObservation = connect(contact, &Contact::formatTypeChanged, this, [this, contact] {
        setAllowsAdvancedContactProperties(contact->formatType() == kVCardFormat);
    });
    // The signal tells of changes only, so the present format is applied once by hand.
    setAllowsAdvancedContactProperties(contact->formatType() == kVCardFormat);
}

// The signal goes out on each call, even when the value is the same as before, and after the
// controls have been switched, so a listener finds them up to date.
void ContactViewController::setAllowsAdvancedContactProperties(bool allows)
{
    m_allowsAdvancedContactProperties = allows;
    for (QWidget* control : m_vCardOnlyControls)
        control->setEnabled(allows);
    Q_EMIT allowsAdvancedContactPropertiesChanged();
}

// The index of the pop-up doubles as the format value: choosing vCard stores 1. This only
// remembers the preference; the format of the contact is the business of the binding on
// currentIndex.
void ContactViewController::changeFormatAction(int format)
{
    defaults::contactPreferredFormat.set(format);
}

// Gives back two things: the model as the result and its document through the reference. A
// non-null model implies a non-null document, so callers test the model alone before they use the
// undo manager.
Model* ContactViewController::documentModel(Document*& document) const
{
    document = this->document();
    return document ? document->model() : nullptr;
}

void ContactViewController::importContact(const QByteArray& vCardData)
{
    Document* document = nullptr;
    Model* model = documentModel(document);
    if (!model)
        return;
    QString reason;
    // A card that cannot be read leaves a line with the reason in the diagnostics and returns
    // early, so that no undo step is named after an import that failed.
    if (!model->contact()->importVCardData(vCardData, &reason)) {
        writeDiagnosticLine(u"Contact import: the card was not read: "_s + reason);
        return;
    }
    // Comes after the import, so that the name falls on the change just made and not on an earlier
    // one.
    document->undoManager()->setActionName(importActionName());
}

void ContactViewController::eraseContactAction()
{
    Document* document = nullptr;
    Model* model = documentModel(document);
    if (!model)
        return;
    // Same order as in importContact(): first the change, then its name.
    model->contact()->erase();
    document->undoManager()->setActionName(eraseActionName());
}

void ContactViewController::showContactPickerAction()
{
    QPointer<ContactViewController> pane(this);
    // Set before the window shows, so that a pick already goes to this pane. It replaces the pane
    // that used the picker before: if pane A and then pane B open it, later picks go to B.
    ContactPicker::shared().setCompletion(this, [pane](const QByteArray& vCardData) {
        if (pane)
            pane->importContact(vCardData);
    });
    ContactPicker::shared().showWindow();
}

void ContactViewController::showEvent(QShowEvent* event)
{
    BaseViewController::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; the focus then stays where the user left it.
    if (event->spontaneous())
        return;
    // Once the pane is in place, as the tab switch may still move the focus.
    QTimer::singleShot(0, this, &ContactViewController::focusGivenName);
}

void ContactViewController::focusGivenName()
{
    // The call arrives through a zero timer, and the pane may have been hidden again in the
    // meantime.
    if (!isVisible())
        return;
    // Asks the window and not the application, so the answer also holds while another window is
    // active. A focus already in the e-mail field, for example, is left alone.
    const QWidget* focus = window()->focusWidget();
    // Only a focus on the format pop-up, or none at all (a hidden control holds none), moves.
    if (!focus || focus == m_formatPopUpButton || !focus->isVisible())
        m_givenNameTextField->setFocus(Qt::OtherFocusReason);
}

} // namespace wux
