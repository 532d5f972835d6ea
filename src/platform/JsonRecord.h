#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace wux {

// Reads the members of one stored JSON record (a document file, a settings record).
//
// The lenient readers give nothing for a missing or null member; the required readers treat
// that as an error too. A member of another type is always an error. The first error is kept
// (shared with the records made by nested()) and every later read gives nothing, so a decoder
// reads on and checks failed() once.
class JsonRecord
{
public:
    explicit JsonRecord(QJsonObject object, QString path = {});

    // The record under `key` of this one, sharing its error; nothing when missing or null.
    std::optional<JsonRecord> nested(const QString& key);

    bool has(const QString& key) const;

    std::optional<qint64> integer(const QString& key);
    std::optional<float> floatNumber(const QString& key);
    std::optional<double> number(const QString& key);
    std::optional<bool> boolean(const QString& key);
    std::optional<QString> string(const QString& key);
    // Bytes stored as base64 text; text that is no base64 is an error.
    std::optional<QByteArray> data(const QString& key);

    std::optional<qint64> requiredInteger(const QString& key);
    std::optional<bool> requiredBoolean(const QString& key);
    std::optional<double> requiredNumber(const QString& key);
    std::optional<QString> requiredString(const QString& key);
    std::optional<QByteArray> requiredData(const QString& key);

    const QJsonObject& object() const { return m_object; }
    QString pathOf(const QString& key) const;

    bool failed() const { return !m_error->isEmpty(); }
    QString error() const { return *m_error; }
    void fail(const QString& key, const QString& message);

private:
    JsonRecord(QJsonObject object, QString path, std::shared_ptr<QString> error);
    // The member when present and not null and no error was recorded yet.
    std::optional<QJsonValue> member(const QString& key) const;
    bool requirePresent(const QString& key);

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<QString> m_error;
};

} // namespace wux
