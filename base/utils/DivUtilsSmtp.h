#pragma once
// The pieces of an SMTP message and its upload that every mail sender shares.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>

// A header text as an encoded word when it is not plain printable ASCII, so that no line break
// in a subject, a name or a file name can start a header of its own.
QByteArray SmtpHeaderText(const QString& text);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray SmtpBase64Lines(const QByteArray& data);

// The message libcurl reads through SmtpReadUpload (its read callback).
struct TSmtpUpload {
    QByteArray data;
    qsizetype pos = 0;
};
size_t SmtpReadUpload(char* buffer, size_t size, size_t count, void* userdata);
