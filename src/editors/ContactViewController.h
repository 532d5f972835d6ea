#pragma once

#include "BaseViewController.h"

#include <QByteArray>
#include <QMetaObject>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace wux {

class Contact;
class ContactsDragDropButton;
class FramedTextField;

// The pane of the "Contact" tab: the card's fields bound to the model's contact and its parts,
// the card format (MECARD or vCard, also kept as the preferred format of new cards), the
// vCard-only fields enabled while the card is a vCard, three folding groups, the drop button and
// the contact picker that fill the card from vCard data, and Erase. The controls are named after
// their roles (objectName "givenNameTextField", "formatPopUpButton", ...).
class ContactViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(bool allowsAdvancedContactProperties READ allowsAdvancedContactProperties NOTIFY
                   allowsAdvancedContactPropertiesChanged)

public:
    explicit ContactViewController(QWidget* parent = nullptr);
    ~ContactViewController() override;

    // The model's contact, read on every call; null without a model.
    Contact* contact() const;
    ContentItem* contentItem() const override;

    // True while the current contact is a vCard (format 1); keeps its value without a model.
    bool allowsAdvancedContactProperties() const { return m_allowsAdvancedContactProperties; }

    // Fills the card from the first contact in the data as one undo step ("Import Contact") and
    // shows it in the preview. Data that cannot be read leaves the card as it is. Nothing happens
    // while the pane finds no document.
    void importContact(const QByteArray& vCardData);
    // Empties the card as one undo step ("Erase Contact"), in the preferred format.
    void eraseContactAction();
    // Opens the contact picker; its picks come to this pane until another pane opens it.
    void showContactPickerAction();
    // The format pop-up's choice becomes the preferred format of new cards.
    void changeFormatAction(int format);

    static QString importActionName();
    static QString eraseActionName();

Q_SIGNALS:
    void allowsAdvancedContactPropertiesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void bindFields();
    void foldGroups();
    void observeModel();
    void observeContactFormat();
    void setAllowsAdvancedContactProperties(bool allows);
    void focusGivenName();
    // The document and its model, when the pane is in a document window.
    Model* documentModel(Document*& document) const;

    bool m_allowsAdvancedContactProperties = false;
    QMetaObject::Connection m_contactObservation;
    QMetaObject::Connection m_formatObservation;

    QComboBox* m_formatPopUpButton = nullptr;
    ContactsDragDropButton* m_dragDropButton = nullptr;
    QAbstractButton* m_eraseButton = nullptr;
    FramedTextField* m_givenNameTextField = nullptr;
    QWidget* m_nameExtendedPropertiesStackView = nullptr;
    QWidget* m_additionalPhoneStackView = nullptr;
    QWidget* m_noteStackView = nullptr;
    QAbstractButton* m_toggleNameButton = nullptr;
    QAbstractButton* m_togglePhonesButton = nullptr;
    QAbstractButton* m_toggleNoteButton = nullptr;
    // The controls of what only a vCard carries.
    std::vector<QWidget*> m_vCardOnlyControls;
};

} // namespace wux
