#pragma once

#include <QString>

#include <optional>

namespace wux {

// What the largest QR symbol (version 40, level L) holds of each kind of text.
inline constexpr int kNumericCapacity = 7089;
inline constexpr int kAlphanumericCapacity = 4296;
inline constexpr int kByteCapacity = 2953;

// The capacity a text is measured against: numeric when every character is a decimal digit (the
// empty text too), alphanumeric when every character is an upper-case letter, a digit or one of
// " $%*+-./:", else byte.
int capacityLimit(const QString& text);

// The limit a text exceeds, counted in user-perceived characters against capacityLimit(); nothing
// when it fits. A text that the encoder must write as bytes (one with a character outside the
// symbol's own digit and alphanumeric sets) also exceeds the byte capacity once its UTF-8 form
// passes 2953 bytes, whatever its characters count.
std::optional<int> exceededCapacityLimit(const QString& text);

} // namespace wux
