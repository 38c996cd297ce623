// The addresses requests with credentials may go to: encrypted ones, and plain http only where it
// never leaves this computer.

#include "base/utils/ZugangsdatenAdresse.h"

#include <gtest/gtest.h>

namespace {

TEST(ZugangsdatenAdresse, CredentialsGoOnlyEncryptedOrStayOnThisComputer)
{
    const struct {
        const char* adresse;
        bool erlaubt;
    } faelle[] = {
        {"https://finanzonline.bmf.gv.at/fonws/ws/sessionService", true},
        {"HTTPS://portal.statistik.at/upload", true},
        {"http://127.0.0.1:8080/fon", true},
        {"http://127.2.3.4/x", true},
        {"http://localhost:9000/wf", true},
        {"http://[::1]:9000/wf", true},
        {"http://finanzonline.bmf.gv.at/fonws/ws/sessionService", false},
        {"http://127.0.0.1.example.com/fon", false},
        {"http://128.0.0.1/fon", false},
        {"ftp://server/upload", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& f : faelle) {
        // Only EZugangsdatenUnsicher counts as a refusal; an exception of another type leaves the
        // loop and fails the test.
        bool ok = true;
        try {
            ZugangsdatenAdressePruefen(QString::fromLatin1(f.adresse), QStringLiteral("Die Anmeldung"));
        } catch (const EZugangsdatenUnsicher& e) {
            ok = false;
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Anmeldung überträgt Zugangsdaten"))) << e.Message().toStdString();
        }
        // EXPECT lets the remaining rows run, so the address is printed to tell which one failed.
        EXPECT_EQ(ok, f.erlaubt) << f.adresse;
    }
}

} // namespace
