#pragma once
// The issue tracker behind the programme notes: its web forms under the base address of the
// program ini ([EV] "MantisURL", http or https), one session per command with the logged-in
// user's login and the password kept encrypted in the user's settings.

#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class THttpClientCurl;

namespace EvMantis {

// "Mantis-Anmeldung": the user's tracker password, typed hidden, when none is stored yet.
class TfmMantisPasswortD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMantisPasswortD(const QString& anmeldename, QWidget* owner = nullptr);

    QLineEdit* edPasswort = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};

// The user's tracker password as stored (registry "\Software\Veltara\EV\Mantis", value "pw"):
// a reference into the credential store. A clear password left there by earlier versions is
// taken over into the store at its first use.
QString Passwort();
void PasswortSpeichern(const QString& klar);

struct TEintragStand {
    QString kategorie;
    QString status;
};

// The status and category that the entry's page shows, from its page text with every blank,
// tab and line break removed; "Unbekannt/Fehler!?" for a value whose marker is missing.
TEintragStand StandAusSeite(const QByteArray& seite);
// The number of the new entry that an answer of the report form links to; empty when none.
QString NeueNummerAusAntwort(const QByteArray& antwort);

class TSitzung {
public:
    // Raises when no valid base address is set.
    TSitzung();
    ~TSitzung();
    // The login form with the logged-in user's login name and the stored password; without one
    // the user types it (then it is stored), a cancelled entry raises.
    void Anmelden();
    // A new entry of the customer's programme note; its number, after it was assigned.
    QString Eintragen(const QString& betreff, const QString& beschreibung, const QString& ktonr);
    TEintragStand Stand(const QString& nummer);
    // The note's last text added to the entry, then resolved and closed.
    void Schliessen(const QString& nummer, const QString& notiz);
    // The page of an entry, for the desktop's browser.
    static QString SeitenLink(const QString& nummer);

private:
    QByteArray post(const QString& seite, const std::vector<std::pair<QByteArray, QByteArray>>& felder);
    std::unique_ptr<THttpClientCurl> fClient;
    QString fBasis;
};

} // namespace EvMantis
