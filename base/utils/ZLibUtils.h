#pragma once
// Whole files packed as one zlib stream (RFC 1950) at the default level.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

QK_DECLARE_EXCEPTION(EZLibError, Exception);
QK_DECLARE_EXCEPTION(EZCompressionError, EZLibError);
QK_DECLARE_EXCEPTION(EZDecompressionError, EZLibError); // a damaged or truncated stream

// A missing source does nothing. Open and create failures raise EFOpenError / EFCreateError.
void CompressFile(const QString& source, const QString& target);
// A damaged or truncated source raises EZDecompressionError and removes the unfinished target.
void DecompressFile(const QString& source, const QString& target);
