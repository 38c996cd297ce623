#pragma once
// The outside tax-transfer kit that signs and sends the German return: bound at run time once per
// process, its calls on 8-bit strings with the kit's error convention, and the password question.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

// The maker's ELSTER manufacturer number (also the return's code 09) and name, settings of the build.
#ifndef QK_ELSTER_HERSTELLER
#define QK_ELSTER_HERSTELLER "00000"
#endif
#ifndef QK_ELSTER_HERSTELLERNAME
#define QK_ELSTER_HERSTELLERNAME "Veltara"
#endif

// The kit's library: ini section "ELSTER", key "Bibliothek"; a file name is looked up on the
// system's library path, a path is loaded as it stands.
QString ElsterKitBibliothek();

class TFaXML {
public:
    // Binds the kit on first use in the process; raises the loader's reason when it cannot, or
    // "Assertion fehlgeschlagen" when a needed entry point is missing (then nothing is bound).
    TFaXML();

    QByteArray FilenameOfPfx;
    QByteArray PasswortOfPfx;

    // The kit's trace file; on failure meld holds code, " - ", the kit's text, " - ", the file.
    bool SetLogFile(const QString& logFile, QString& meld);
    // xml in: the data part; out: the complete message. On failure meld is code, " - ", text.
    bool MakeElsterXmL(const QByteArray& testMerker, const QByteArray& transportSchl, QString& meld, QByteArray& xml);
    // Sends the message with the certificate; xml out: the tax authority's answer.
    bool CoalaTransfer(QByteArray& xml, QString& meld);
    QString GetVersion();
};

// The password dialog of the certificate; true for OK, with the password and the test switch.
using TElsterPasswortAbfrage = std::function<bool(QString& passwort, bool& test)>;
TElsterPasswortAbfrage& ElsterPasswortHook();
