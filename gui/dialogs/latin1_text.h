// Texts of the models are bytes (code page 1252 by default); the dialogs show
// and read them as Latin-1, byte for byte.
#pragma once

#include <QString>
#include <string>

inline QString FromBytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
