#pragma once
// Requests that carry credentials (a password, a PIN, a participant id, a session made of them)
// travel encrypted: to an https address, or by plain http only where it never leaves this
// computer (the loopback address, as a local service or a test's server is). A redirect may lead
// to https only.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

QK_DECLARE_EXCEPTION(EZugangsdatenUnsicher, Exception);

// Raises EZugangsdatenUnsicher, naming was and the address, for any other address.
void ZugangsdatenAdressePruefen(const QString& url, const QString& was);

// The protocols a libcurl handle may use for such a request to url, and for redirects.
void ZugangsdatenProtokolle(void* curlHandle, const QString& url);
