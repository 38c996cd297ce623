#include "app/printing/ListenDruck.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "report/ReportPipeline.h"

#include "platform/WaitIndicator.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace ListenDruck {

QString EntschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend)
{
    if (text.isEmpty())
        return QString();
    const QByteArray ein = QByteArray::fromBase64(text.toLatin1());
    QByteArray aus(ein.size(), '\0');
    uint16_t key = uint16_t(startKey);
    for (qsizetype i = 0; i < ein.size(); ++i) {
        const uint8_t s = uint8_t(ein[i]);
        aus[i] = char(s ^ uint8_t(key >> 8));
        key = uint16_t((uint32_t(s) + key) * uint32_t(multiplier) + uint32_t(addend));
    }
    return AnsiToStr(aus);
}

namespace {
// The key triples earlier versions scrambled with, where their settings named none.
struct TAltSchluessel {
    const char* abschnitt;
    int32_t start, mult, add;
};
constexpr TAltSchluessel ListenDruckAltSchluessel[] = {
    {"FinanzOnline", 17389, 26387, 9173}, {"LSE", 30851, 17713, 5279}, {"AdressePDF", 21517, 31337, 4711}};
} // namespace

TTextSchluessel TTextSchluessel::Lesen(const char* abschnitt)
{
    TTextSchluessel k;
    k.Bereich = QLatin1String(abschnitt);
    for (const TAltSchluessel& a : ListenDruckAltSchluessel)
        if (qstrcmp(a.abschnitt, abschnitt) == 0) {
            k.Start = a.start;
            k.Mult = a.mult;
            k.Add = a.add;
        }
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const auto zahl = [&](const char* key, int32_t def) {
        bool ok = false;
        const int v = ini->ReadString(QLatin1String(abschnitt), QLatin1String(key), QString()).trimmed().toInt(&ok);
        return ok && v >= 0 && v <= 0xFFFF ? int32_t(v) : def;
    };
    k.Start = zahl("SchluesselStart", k.Start);
    k.Mult = zahl("SchluesselMult", k.Mult);
    k.Add = zahl("SchluesselAdd", k.Add);
    return k;
}

QString TTextSchluessel::Entschluesseln(const QString& gespeichert) const
{
    const QString text = gespeichert.trimmed();
    if (DTresor::IstVerweis(text))
        return DTresor::Lesen(Bereich, text, QStringLiteral("Das Zugangsdatum (%1)").arg(Bereich));
    return EntschluesseleText(text, Start, Mult, Add);
}

QString TTextSchluessel::Anzeige(const QString& gespeichert) const
{
    try {
        return Entschluesseln(gespeichert);
    } catch (const EGeheimnisUnlesbar&) {
        return QString();
    }
}

QString TTextSchluessel::Aendern(const QString& klar, const QString& gespeichert) const
{
    const QString text = klar.trimmed();
    try {
        if (!Veraltet(gespeichert) && Entschluesseln(gespeichert) == text)
            return gespeichert.trimmed();
    } catch (const EGeheimnisUnlesbar&) {
        // Not readable here: the value typed replaces it.
    }
    return Verschluesseln(text);
}

TTextSchluessel LSESchluessel() { return TTextSchluessel::Lesen("LSE"); }

TTextSchluessel AdressePDFSchluessel() { return TTextSchluessel::Lesen("AdressePDF"); }

std::unique_ptr<TFormular> SucheFormular(int16_t listenId, int32_t spracheId, int32_t code)
{
    int32_t mandantSprache = 0;
    if (mandantInland) {
        if (auto s = mandantInland->Sprache())
            mandantSprache = s->ID;
    }
    if (mandantSprache == 0) {
        TBaseSprache d;
        d.SetKeySprache(QStringLiteral("D"));
        d.GetPB()->SetStatusFilter({4, 9});
        d.GetPB()->Curr();
        if (d.GetPB()->status() == 0)
            mandantSprache = d.fID;
    }
    std::vector<int32_t> sprachen;
    auto dazu = [&](int32_t id) {
        if (std::find(sprachen.begin(), sprachen.end(), id) == sprachen.end())
            sprachen.push_back(id);
    };
    if (spracheId != 0) {
        dazu(spracheId);
        dazu(mandantSprache);
        dazu(0);
    } else {
        dazu(0);
        dazu(mandantSprache);
    }
    const std::vector<int32_t> paesse = code != 0 ? std::vector<int32_t> {code, 0} : std::vector<int32_t> {0};
    auto f = std::make_unique<TFormular>();
    f->GetPB()->SetStatusFilter({4, 9});
    for (int32_t passCode : paesse)
        for (bool vorschlag : {true, false})
            for (int32_t sprache : sprachen)
                for (TFormularHerkunft herkunft : {fhSpezifisch, fhGlobal, fhStandard}) {
                    f->SetKeyListenIDVorschlagSpracheIDHerkunftCode(listenId, vorschlag, sprache, herkunft, passCode);
                    f->GetPB()->Get(9);
                    if (f->GetPB()->status() == 0 && f->fListen_ID == listenId && f->fSprache_ID == sprache
                        && f->LHerkunft_Nr() == herkunft && bool(f->fVorschlag) == vorschlag
                        && (passCode == 0 || f->fCode == passCode))
                        return f;
                }
    return nullptr;
}

bool SignierePDF(const QString& programm, const QString& pdf, QString& fehler)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Signiere PDF"));
    const QFileInfo fi(pdf);
    const QString signiert = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_signed.pdf");
    QFile::remove(signiert);
    QProcess p;
    p.setWorkingDirectory(QFileInfo(programm).absolutePath());
    p.start(programm, {pdf});
    if (!p.waitForStarted(5000)) {
        fehler = QStringLiteral("Das Signierprogramm \"%1\" kann nicht gestartet werden.").arg(programm);
        return false;
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        QFile::remove(signiert);
        fehler = QStringLiteral("Das Signierprogramm \"%1\" hat nicht rechtzeitig geantwortet; "
                                "das PDF wird nicht unsigniert ausgegeben.")
                     .arg(programm);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFile::exists(signiert)) {
        QFile::remove(signiert);
        fehler = QStringLiteral("Das PDF \"%1\" konnte nicht signiert werden; es wird nicht unsigniert ausgegeben.")
                     .arg(pdf);
        return false;
    }
    if (!QFile::remove(pdf) || !QFile::rename(signiert, pdf)) {
        fehler = QStringLiteral("Das signierte PDF kann \"%1\" nicht ersetzen.").arg(pdf);
        return false;
    }
    return true;
}

QString PDFPasswort(TDruckInfo& di)
{
    switch (di.PDFVerschluesseln) {
    case tsUnchecked: return QString();
    case tsGrayed:
        if (di.Empfaenger())
            return AdressePDFSchluessel().Entschluesseln(di.Empfaenger()->LPDF_Passwort());
        return QString();
    case tsChecked: return MandantDivEinstellung2 ? MandantDivEinstellung2->LPDF_Passwort().trimmed() : QString();
    }
    return QString();
}

bool SendeEMail(const QString& adressen, const QString& betreff, const QString& text, const QStringList& dateien,
                const QStringList& namen, TDruckInfo& di, bool plain, bool dialog)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, di.Via_SMTP ? QStringLiteral("Sende E-Mail per SMTP") : QStringLiteral("Sende E-Mail per MAPI"));
    if (di.Via_SMTP) {
        TSMTPMailMgr m;
        m.SetupFromSystemSettings();
        if (m.Host.trimmed().isEmpty())
            throw EValidationViolation(QStringLiteral("SMTP - Postausgangsserver in den Systemeinstellungen fehlt."));
        const QString firmaName = firmenStamm ? firmenStamm->LName_1().trimmed() : QString();
        const QString firmaMail = firmenStamm ? firmenStamm->LE_Mail().trimmed() : QString();
        m.FromName = di.SMTP_SenderName.isEmpty() ? firmaName : di.SMTP_SenderName;
        m.FromAddress = di.SMTP_SenderEmail.isEmpty() ? firmaMail : di.SMTP_SenderEmail;
        if (m.FromAddress.isEmpty())
            throw EValidationViolation(QStringLiteral("Eine E-Mailadresse im Firmenstamm als Absender fehlt."));
        m.ReplyToAddress = m.FromAddress;
        m.ReplyToName = m.FromName;
        m.Subject = betreff;
        for (const QString& a : adressen.split(QLatin1Char(';'))) {
            if (!a.trimmed().isEmpty())
                m.AddRecipient(a.trimmed(), QString());
        }
        if (m.Recipients.isEmpty())
            throw EValidationViolation(QStringLiteral("Eine Empfänger-E-Mailadresse für %1 fehlt.").arg(betreff));
        QStringList anlagen = dateien, anlagenNamen;
        for (qsizetype i = 0; i < dateien.size(); ++i)
            anlagenNamen << (i < namen.size() ? namen.at(i) : QFileInfo(dateien.at(i)).fileName());
        QString inhalt = text;
        m.BodyIsHTML = !plain;
        if (!anlagen.isEmpty() && anlagen.first().endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
            // An HTML output is the mail itself; its pictures go along instead of the page.
            QFile html(anlagen.first());
            if (!html.open(QIODevice::ReadOnly))
                throw EValidationViolation(QStringLiteral("Die HTML-Ausgabe \"%1\" kann nicht gelesen werden.").arg(anlagen.first()));
            inhalt = QString::fromUtf8(html.readAll());
            m.BodyIsHTML = true;
            const QDir ordner = QFileInfo(anlagen.first()).absoluteDir();
            anlagen.removeFirst();
            anlagenNamen.removeFirst();
            for (const QFileInfo& bild : ordner.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
                anlagen << bild.absoluteFilePath();
                anlagenNamen << bild.fileName();
            }
        } else if (!plain) {
            QString bilder;
            inhalt = ConvertStringToHTML(text, false, bilder);
            for (const QFileInfo& bild : QDir(bilder).entryInfoList(QDir::Files, QDir::Name)) {
                if (IsLinkedAsImage(bild.fileName(), inhalt)) {
                    anlagen << bild.absoluteFilePath();
                    anlagenNamen << bild.fileName();
                }
            }
        }
        QStringList body = inhalt.split(QStringLiteral("\r\n"));
        m.SetBody(&body);
        for (qsizetype i = 0; i < anlagen.size(); ++i)
            m.AddAttachment(anlagen.at(i), anlagenNamen.at(i));
        if (!di.SMTP_BCCEmail.isEmpty())
            m.AddBCCListItem(di.SMTP_BCCEmail, QString());
        // The sender skips unusable addresses quietly; here that is an error the user sees.
        QStringList ungueltig;
        m.OnInvalidEmailadressSend = [&](const QString& a, const QString&) { ungueltig << a; };
        m.Send();
        if (!ungueltig.isEmpty())
            throw EValidationViolation(QStringLiteral("Die E-Mail-Adresse \"%1\" ist ungültig; an sie wurde nichts gesendet.")
                                           .arg(ungueltig.join(QStringLiteral("\", \""))));
        return true;
    }
    if (!EmailTo(adressen, betreff, text, &dateien, &namen, dialog, true))
        throw EValidationViolation(QStringLiteral("Die E-Mail konnte nicht an das E-Mail-Programm übergeben werden."));
    return true;
}

QStringList LadeProfilzeilen(int kind, const QString& name) { return LadeProfilzeilen(kind, name, CurrentUserID); }

void SpeichereProfilzeilen(int kind, const QString& name, const QStringList& zeilen)
{
    SpeichereProfilzeilen(kind, name, zeilen, CurrentUserID);
}

bool ProfilVorhanden(int kind, const QString& name)
{
    TBaseBenutzereinst e;
    e.SetKeyBezeichnung(CurrentUserID, int8_t(kind), name);
    e.GetPB()->SetStatusFilter({4, 9});
    e.GetPB()->Get(5);
    return e.GetPB()->status() == 0;
}

QStringList LadeProfilzeilen(int kind, const QString& name, int benutzer)
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kind, benutzer, name));
    if (!p || !p->stream())
        return {};
    QIODevice* s = p->stream();
    s->seek(0);
    return QString::fromUtf8(s->readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void SpeichereProfilzeilen(int kind, const QString& name, const QStringList& zeilen, int benutzer)
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kind, benutzer, name));
    if (!p || !p->stream())
        return;
    QIODevice* s = p->stream();
    s->seek(0);
    s->write(zeilen.join(QStringLiteral("\r\n")).toUtf8());
    // A shorter text must not keep the tail of the longer one before it.
    if (auto* multi = dynamic_cast<TMultiRecStream*>(s))
        multi->SetSize(multi->GetPosition());
}

QStringList LadeParameterwerte(int32_t formId)
{
    return formId < 0 ? QStringList() : LadeProfilzeilen(101, QString::number(formId));
}

void SpeichereParameterwerte(int32_t formId, const QStringList& namen, const QStringList& werte)
{
    if (formId < 0)
        return;
    QStringList zeilen;
    for (qsizetype i = 0; i < namen.size(); ++i)
        zeilen << namen.at(i) + QLatin1Char('\t') + (i < werte.size() ? werte.at(i) : QString());
    SpeichereProfilzeilen(101, QString::number(formId), zeilen);
}

void UebernimmParameterwerte(TPipelineMgr& mgr, int32_t formId)
{
    const QStringList namen = mgr.ParamNames();
    if (namen.isEmpty())
        return;
    QStringList werte = mgr.ParamValues();
    while (werte.size() < namen.size())
        werte << QString();
    for (const QString& z : LadeParameterwerte(formId)) {
        const qsizetype tab = z.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const qsizetype i = namen.indexOf(z.left(tab));
        if (i >= 0)
            werte[i] = z.mid(tab + 1);
    }
    mgr.SetProp(QStringLiteral("ParamValues"), werte);
}

} // namespace ListenDruck
