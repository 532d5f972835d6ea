#pragma once

#include <QString>

namespace wux {

// One code file of a batch: the text to encode, exactly as the grid holds it, and the file to write.
class QRBatchRequest
{
public:
    QRBatchRequest(QString content, QString saveURL, int row)
        : m_content(std::move(content))
        , m_saveURL(std::move(saveURL))
        , m_row(row)
    {
    }

    const QString& content() const { return m_content; }
    // The path of the file: destination folder, file name and extension.
    const QString& saveURL() const { return m_saveURL; }
    // The grid row it was made from, counted from 0.
    int row() const { return m_row; }

private:
    QString m_content;
    QString m_saveURL;
    int m_row;
};

// A grid row that gave no file, and why.
struct BatchRowFailure
{
    int row = 0;
    QString reason;

    friend bool operator==(const BatchRowFailure&, const BatchRowFailure&) = default;
};

} // namespace wux
