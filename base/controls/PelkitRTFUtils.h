#pragma once
// Conversions of the RTF texts kept in record fields: to plain text and HTML, from plain text,
// joining, and finding and replacing marked sections. RTF is 8-bit text (one byte per RTF
// character); positions are the linear character positions of the document.

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QByteArray>
#include <QtGui/QFont>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The escape flags of section finding are those of the plain-text routine; each is already its bit.
constexpr TSectionEscapeFlags EscFlag(TSectionEscapeFlag f) { return f; }

QString RTFToPlain(const QByteArray& rtf, bool structure = false);
QString RTFToPlainWide(const QByteArray& rtf, bool structure = false);
QByteArray RTFToRTF(const QByteArray& rtf, int fontSize);
QByteArray PlainToRTF(const QString& plain);
QByteArray PlainToRTFEx(const QString& plain, const std::optional<QFont>& font);
QString ConcatRTFPlain(const QByteArray& rtf, const QString& plain);
QByteArray ConcatRTFRTF(const QByteArray& rtf1, const QByteArray& rtf2);
QByteArray FindRTFSections(const QByteArray& rtf, QChar marker, std::vector<int>& positions, QStringList& texts,
                           TSectionEscapeFlags flags);
QByteArray ReplaceRTFSections(const QByteArray& rtf, const std::vector<int>& positions, const QStringList& texts);
QString ConvertStringToHTML(const QString& text, bool textIsRTF, QString& imageFolder);
