#include "app/vat/FirmenbuchAbfrage.h"

#include "app/vat/UIDAbfrage.h"

#include "base/forms/ChainMgr.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace {

const QString MenuPfad = QStringLiteral("Stammdaten->Systemeinstellungen->&Diverse-Einstellungen->HTTP");

// A failure of the service's answer (status or content); the status failures carry the body.
struct TFirmenbuchFehler {
    explicit TFirmenbuchFehler(QString t, bool p = false, QString a = QString())
        : text(std::move(t)), protokoll(p), antwort(std::move(a)) { }
    QString text;
    bool protokoll; // an HTTP status failure: the server's answer text goes first
    QString antwort;
};

QString Wert(const QString& v)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}

QString StatusText(const TUIDHttpAntwort& a)
{
    return QStringLiteral("Response Code: %1 %2").arg(a.Status).arg(QString::fromUtf8(a.Grund));
}

[[noreturn]] void StatusFehler(const TUIDHttpAntwort& a)
{
    QString t = StatusText(a);
    if (a.Status == 401)
        t += QStringLiteral("\nBitte prüfen Sie den API-Key für das ") + TFirmenbuchAbfrageHlp::DienstName()
           + QStringLiteral(" unter\n") + MenuPfad;
    throw TFirmenbuchFehler{ t, true, QString::fromUtf8(a.Body) };
}

QJsonObject Json(const TUIDHttpAntwort& a)
{
    QJsonParseError fehler;
    const QJsonDocument d = QJsonDocument::fromJson(a.Body, &fehler);
    if (fehler.error != QJsonParseError::NoError || !d.isObject())
        throw TFirmenbuchFehler{ QStringLiteral("Die Antwort des Servers ist kein lesbares JSON-Objekt: ") + fehler.errorString() };
    return d.object();
}

QString DienstFehler(const QJsonObject& o, const QString& zusatz = QString())
{
    return TFirmenbuchAbfrageHlp::DienstName() + QStringLiteral(" Error: ") + zusatz
         + QString::number(o.value(QLatin1String("errorCode")).toInteger()) + QLatin1Char(' ')
         + o.value(QLatin1String("errorMessage")).toString();
}

// Takes a text member when the answer has it.
void Nimm(const QJsonObject& o, const char* name, QString& ziel)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isUndefined() && !v.isNull())
        ziel = v.isString() ? v.toString() : v.toVariant().toString();
}

} // namespace

const QString& TFirmenbuchAbfrageHlp::DienstName()
{
    static const QString name = QStringLiteral("Firmenbuch");
    return name;
}

bool TFirmenbuchAbfrageHlp::StartRequest()
{
    FLastError.clear();
    if (FUIDNr.isEmpty() && FRegNo.isEmpty()) {
        FLastError = QStringLiteral("Keine UID-Nummer und Firmenbuchnummer angegeben.");
        return false;
    }
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Verbindung mit dem %1 Server wird hergestellt...").arg(DienstName()));
    return StartRequest(TUIDDienstEinstellungen::Lesen());
}

bool TFirmenbuchAbfrageHlp::StartRequest(const TUIDDienstEinstellungen& einst)
{
    FLastError.clear();
    FErreicht = true;
    if (FUIDNr.isEmpty() && FRegNo.isEmpty()) {
        FLastError = QStringLiteral("Keine UID-Nummer und Firmenbuchnummer angegeben.");
        return false;
    }
    if (FAPIKey.isEmpty())
        throw EFirmenbuchOhneKey(QStringLiteral("Bitte geben Sie den API-Key für das %1 unter\n%2\nein.").arg(DienstName(), MenuPfad));
    TUIDDienstEinstellungen zeit = einst;
    zeit.AntwortTimeoutMs = einst.FirmenbuchTimeoutMs;
    TUIDHttpExtras extras;
    extras.Accept = "application/json";
    extras.Benutzer = FAPIKey;
    extras.Umleitungen = true;
    extras.Cookies = &FCookies;
    QString url;
    try {
        if (einst.FirmenbuchServer.isEmpty())
            throw TFirmenbuchFehler{ QStringLiteral("Die Adresse des %1 Servers ist nicht eingestellt (Abschnitt \"%2\", "
                                                    "Schlüssel \"FirmenbuchServer\").")
                                         .arg(DienstName(), QLatin1String(TUIDDienstEinstellungen::Abschnitt)) };
        const QString basis = einst.FirmenbuchServer.endsWith(QLatin1Char('/')) ? einst.FirmenbuchServer
                                                                                 : einst.FirmenbuchServer + QLatin1Char('/');
        if (FRegNo.isEmpty()) {
            url = basis + QStringLiteral("1.0/vat-id/validate?vat-id=") + Wert(FUIDNr);
            const TUIDHttpAntwort a = UIDHttpSenden(url, nullptr, zeit, &extras);
            if (a.Status != 200)
                StatusFehler(a);
            const QJsonObject o = Json(a);
            const qint64 code = o.value(QLatin1String("errorCode")).toInteger();
            if (code != 0)
                throw TFirmenbuchFehler{ DienstFehler(o, code == 5 ? QStringLiteral("Eintrag mit dieser UID-Nummer nicht gefunden. ")
                                                                   : QString()) };
            Nimm(o, "reg-no", FRegNo);
            Nimm(o, "name", FFirmenName);
        }
        if (!FRegNo.isEmpty()) {
            url = basis + QStringLiteral("1.0/registered-companies/find?company-name=") + Wert(FFirmenName)
                + QStringLiteral("&reg-no=") + Wert(FRegNo);
            const TUIDHttpAntwort a = UIDHttpSenden(url, nullptr, zeit, &extras);
            if (a.Status != 200)
                StatusFehler(a);
            const QJsonObject o = Json(a);
            const QJsonArray firmen = o.value(QLatin1String("companies")).toArray();
            if (o.value(QLatin1String("errorCode")).toInteger() != 0 || o.value(QLatin1String("size")).toInteger() < 1
                || firmen.isEmpty() || !firmen.first().isObject())
                throw TFirmenbuchFehler{ DienstFehler(o) };
            const QJsonObject f = firmen.first().toObject();
            Nimm(f, "reg-no", FRegNo);
            Nimm(f, "business-name", FFirmenName);
            const QJsonValue adr = f.value(QLatin1String("business-address"));
            if (adr.isObject()) {
                const QJsonObject ad = adr.toObject();
                Nimm(ad, "postal-code", FFirmenPLZ);
                Nimm(ad, "country", FFirmenNation);
                Nimm(ad, "city", FFirmenOrt);
                if (ad.contains(QLatin1String("street-address"))) {
                    QString strasse, nummer;
                    Nimm(ad, "street-address", strasse);
                    Nimm(ad, "street-number", nummer);
                    FFirmenStrasse = strasse + QLatin1Char(' ') + nummer;
                }
            }
        }
        return true;
    } catch (const TFirmenbuchFehler& f) {
        const QString erster = f.protokoll ? f.antwort : f.text;
        const QString zweiter = f.protokoll ? f.text : QStringLiteral("Schwerer Fehler");
        FLastError = erster.isEmpty() ? zweiter : zweiter.isEmpty() ? erster : erster + QLatin1Char('\n') + zweiter;
    } catch (const EUIDAbfrageFehler& e) {
        FErreicht = false;
        FLastError = e.Message() + QStringLiteral("\nSchwerer Fehler");
    }
    FLastError += QStringLiteral("\n\n") + url;
    return false;
}

void TFirmenbuchAbfrageHlp::ShowLastError() const
{
    if (FLastError.isEmpty())
        return;
    throw ELoggedException(QStringLiteral("Fehler bei der Kommunikation mit dem %1 Server!\n\n").arg(DienstName()) + FLastError);
}
