#pragma once
// The system's SMTP settings pointed at a loopback test server, without encryption.

#include "datamodel/services/VeltaraUtilsMail.h"
#include "tests/TinySmtpServer.h"

namespace qktest {

inline void SmtpAufTestserver(const TinySmtpServer& server)
{
    SetSMTPSystemSettingsHook([port = server.port()] {
        TSMTPSystemSettings s;
        s.SMTPHost = QStringLiteral("127.0.0.1");
        s.SMTPPort = port;
        s.SMTPEncryption = smNoEncryption;
        return s;
    });
}

} // namespace qktest
