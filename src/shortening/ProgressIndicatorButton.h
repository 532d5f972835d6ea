#pragma once

#include <QPushButton>

namespace wux {

class ProgressIndicator;

// A push button that shows a small spinner in its centre, in place of its title, while a
// shortening runs.
class ProgressIndicatorButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool isShortening READ isShortening WRITE setIsShortening NOTIFY isShorteningChanged)

public:
    explicit ProgressIndicatorButton(QWidget* parent = nullptr);
    explicit ProgressIndicatorButton(const QString& title, QWidget* parent = nullptr);
    ~ProgressIndicatorButton() override;

    ProgressIndicator* progressIndicator() const { return m_progressIndicator; }

    bool isShortening() const { return m_isShortening; }
    void setIsShortening(bool isShortening);

Q_SIGNALS:
    void isShorteningChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupProgressIndicator();
    void centreProgressIndicator();

    bool m_isShortening = false;
    ProgressIndicator* m_progressIndicator;
};

} // namespace wux
