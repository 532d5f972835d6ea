#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

namespace wux {

// The preview of one grid row: the code of its text, drawn with the window's design, or the reason
// why there is none. A tool window over the batch window; Space or Escape hides it again.
class BatchPreviewPanel : public QDialog
{
    Q_OBJECT

public:
    // Side of the shown code in device-independent pixels.
    static constexpr int previewSide = 300;

    explicit BatchPreviewPanel(QWidget* parent = nullptr);
    ~BatchPreviewPanel() override;

    // The row's title and its code; a null image shows the reason instead.
    void showItem(const QString& title, const QImage& image, const QString& reason);

    const QImage& image() const { return m_image; }
    QString reason() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_imageLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QImage m_image;
};

} // namespace wux
