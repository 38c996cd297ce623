#include "app/vat/UIDBatchCheck.h"

#include "base/forms/UiServices.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>

namespace {

template <class Ziel, class Quelle>
void Kopie(std::unique_ptr<Ziel>& ziel, Quelle* quelle)
{
    if (!quelle) {
        ziel.reset();
        return;
    }
    if (!ziel)
        ziel = std::make_unique<Ziel>();
    ziel->CopyDataFrom(quelle);
}

constexpr int64_t Skala = 10000;

} // namespace

void TUIDNrBatchCheckItm::SetAdresse(TBaseAdresse* v) { Kopie(FAdresse, v); }
void TUIDNrBatchCheckItm::SetKunde(TBaseKunde* v) { Kopie(FKunde, v); }
void TUIDNrBatchCheckItm::SetLieferant(TBaseLieferant* v) { Kopie(FLieferant, v); }
void TUIDNrBatchCheckItm::SetUIDNummer(TBaseAdresseUIDNR* v) { Kopie(FUIDNummer, v); }

QString TUIDNrBatchCheckItm::Kontonummer() const
{
    if (FKunde && !FLieferant)
        return QStringLiteral("K") + FKunde->LKtonr().trimmed();
    if (FLieferant && !FKunde)
        return QStringLiteral("L") + FLieferant->LKtonr().trimmed();
    if (FAdresse)
        return QStringLiteral("A") + FAdresse->LNummer().trimmed();
    return QStringLiteral("S");
}

void TUIDNrBatchCheckItm::ResetResult()
{
    ErrorText.clear();
    MatchFirmennameProzent = 0;
    MatchOrt = MatchPLZ = MatchStrasse = false;
    ResponseFirmendaten.clear();
    ResponseFirmenname.clear();
    ResponseStrasse.clear();
    ResponsePLZ.clear();
    ResponseOrt.clear();
    Valid = false;
    Unbekannt = false;
    if (FGUID == 0 && FParent)
        FGUID = FParent->NaechsteNummer();
}

void TUIDNrBatchCheckMgr::StatusAendern(TUIDNrBatchCheckSingleCheckStatus s)
{
    FSingleCheckStatus = s;
    if (OnStatusChanged)
        OnStatusChanged(*this);
}

void TUIDNrBatchCheckMgr::StartPart1()
{
    FSingleCheckStatus = ussLeer;
    FItems.clear();
}

TUIDNrBatchCheckItm& TUIDNrBatchCheckMgr::AddItem()
{
    FItems.push_back(std::make_unique<TUIDNrBatchCheckItm>(this));
    return *FItems.back();
}

void TUIDNrBatchCheckMgr::StartOne(const QString& uid)
{
    StartPart1();
    StatusAendern(ussLaden);
    TUIDNrBatchCheckItm& item = AddItem();
    TAdresseUIDNR nr;
    nr.Init();
    nr.SUID_Nummer(uid);
    item.SetUIDNummer(&nr);
    StartValidationAll();
}

void TUIDNrBatchCheckMgr::StartValidationAll()
{
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(FItems.size()) - 1, QStringLiteral("Prüfe..."));
    for (size_t i = 0; i < FItems.size(); ++i) {
        WaitIndicator().InfoLazy(QString(), int64_t(i));
        TUIDNrBatchCheckItm& item = *FItems[i];
        if (Offline)
            OfflineCheck(item);
        else if (item.Status == ucsUngeprueft)
            StartValidationX(item);
    }
}

void TUIDNrBatchCheckMgr::PreDBCheck()
{
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(FItems.size()), QString::number(FItems.size()) + QStringLiteral(" DB-Ergebnisse laden..."));
    for (size_t i = 0; i < FItems.size(); ++i) {
        WaitIndicator().InfoLazy(QString(), int64_t(i));
        DBCheckItem(*FItems[i]);
    }
}

void TUIDNrBatchCheckMgr::DBCheckItem(TUIDNrBatchCheckItm& item)
{
    const QString uid = item.UIDText();
    const auto erledigt = [&](const QString& text) {
        item.ResetResult();
        item.ErrorText = text;
        item.Status = ucsGeprueft;
        --FRemainingItems;
    };
    if (uid.isEmpty())
        return erledigt(QStringLiteral("UID_Nummer Leer"));
    if (uid.compare(QLatin1String("KEINE"), Qt::CaseInsensitive) == 0)
        return erledigt(QStringLiteral("KEINE"));
    // Without an Austrian tax office there is no log of EU answers to look in: the service is asked.
    const std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!hf || DBCheckDays <= 0)
        return;
    const QString nation = hf->LNation_Code();
    const int32_t level = useFirmenbuchAbfrage ? 5 : 6;
    const QDate heute = UiServices().Now().date();
    THausfinUIDCheck c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyUID_Nummer_Nation(uid, nation, TDateTime(double(MaxDate)), TDateTime(MaxTime));
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.LUID_Nummer() == uid && c.LNation_Code() == nation; c.GetPB()->Next()) {
        if (c.LPruefdatum().ToDate().daysTo(heute) >= DBCheckDays)
            break;
        // An answer that said nothing about the id is asked again.
        if (c.fCheckLevel != level || c.LErgebnis_Nr() == uceUnbekannt)
            continue;
        // The lines as logged; an address's own line feeds stay inside its line.
        const QStringList z = c.LErgebnis_Lang().split(QStringLiteral("\r\n"));
        const auto zeile = [&](int i) { return i < z.size() ? z[i] : QString(); };
        TVIESAntwort a;
        if (level == 6) {
            a.countryCode = zeile(1);
            a.vatNumber = zeile(2);
            a.requestDate = zeile(3);
            a.traderName = zeile(4);
            a.traderAddress = zeile(6);
            a.traderStreet = zeile(7);
            a.traderPostcode = zeile(8);
            a.traderCity = zeile(9);
        }
        a.valid = c.LErgebnis_Nr() == uceGueltig;
        item.ResetResult();
        EvaluateResponse(item, a);
        if (!item.Valid)
            item.ErrorText = c.LErgebnis_Kurz_2();
        item.Status = ucsGeprueft;
        --FRemainingItems;
        return;
    }
}

void TUIDNrBatchCheckMgr::OfflineCheck(TUIDNrBatchCheckItm& item)
{
    item.ResetResult();
    const QString uid = item.UIDText();
    if (uid.isEmpty()) {
        item.ErrorText = QStringLiteral("UID_Nummer Leer");
        return;
    }
    const TUIDNrCheckResult r = CheckUIDNr(uid);
    item.Valid = r == uidOK;
    if (!item.Valid)
        item.ErrorText = UIDNrCheckResultToText(r);
}

void TUIDNrBatchCheckMgr::StartValidationX(TUIDNrBatchCheckItm& item)
{
    item.ResetResult();
    const QString uid = item.UIDText();
    if (uid.isEmpty()) {
        item.ErrorText = QStringLiteral("UID_Nummer Leer");
        return;
    }
    if (uid.startsWith(QLatin1String("EU"), Qt::CaseInsensitive)) {
        item.ErrorText = QStringLiteral("EU UID_Nummer");
        return;
    }
    if (uid.size() <= 2) {
        item.ErrorText = QStringLiteral("zu kurze UID_Nummer");
        return;
    }
    if (uid.compare(QLatin1String("KEINE"), Qt::CaseInsensitive) == 0) {
        item.ErrorText = QStringLiteral("KEINE");
        item.Valid = true;
        return;
    }
    const QString cc = uid.left(2).toUpper();
    const QString nr = uid.mid(2);
    // Tries a request up to n times; each failure but the last is shown and kept as the item's text.
    const auto versuche = [&](int n, const std::function<TVIESAntwort()>& anfrage, TVIESAntwort& antwort) {
        for (int versuch = 1; versuch <= n; ++versuch) {
            try {
                antwort = anfrage();
                return true;
            } catch (const Exception& e) {
                if (versuch == n)
                    break;
                WaitIndicator().Info(0, QStringLiteral("Wiederholung %1/%2 ").arg(versuch).arg(n - 1) + e.Message());
                item.ErrorText = e.Message();
            }
        }
        return false;
    };
    // The log row; a database that cannot take it (no Austrian tax office) is said in the text.
    const auto speichern = [&](const TVIESAntwort& a) {
        try {
            TuidAbfrageServiceEUHlp::SaveResult(a);
        } catch (const Exception& e) {
            item.ErrorText += (item.ErrorText.isEmpty() ? QString() : QStringLiteral("\n")) + e.Message();
        }
    };
    item.Valid = true;
    TVIESAntwort erst;
    if (!versuche(3, [&] { return VIESCheckVat(cc, nr); }, erst)) {
        // No answer says nothing about the id.
        item.Valid = false;
        item.Unbekannt = true;
        return;
    }
    item.ErrorText.clear();
    item.Valid = erst.valid;
    if (!erst.valid) {
        item.ErrorText = QStringLiteral("Ungültig!");
        TVIESAntwort a;
        a.countryCode = erst.countryCode;
        a.vatNumber = erst.vatNumber;
        speichern(a);
        return;
    }
    item.ErrorText.clear();
    TVIESAntwort details;
    if (!versuche(6, [&] { return VIESCheckVatApprox(cc, nr); }, details)) {
        item.Valid = false;
        item.Unbekannt = true;
        return;
    }
    EvaluateResponse(item, details);
    speichern(details);
}

QStringList TUIDNrBatchCheckMgr::Woerter(const QString& text)
{
    QString t = text.toUpper();
    t.replace(QLatin1Char('&'), QStringLiteral(" UND "));
    t.replace(QStringLiteral("GES.M.B.H."), QStringLiteral(" GMBH "));
    t += QLatin1Char(' ');
    static const QRegularExpression trenner(QStringLiteral("[ ',\\-./:;`\u00B4]"));
    QStringList woerter;
    for (QString w : t.split(trenner, Qt::SkipEmptyParts)) {
        if (w == QLatin1String("AG"))
            w = QStringLiteral("AKTIENGESELLSCHAFT");
        else if (w == QLatin1String("GESMBH"))
            w = QStringLiteral("GMBH");
        if (w.size() > 2)
            woerter << w;
    }
    return woerter;
}

int TUIDNrBatchCheckMgr::WortPunkte(const QString& adresse, const QString& antwort, int cap)
{
    const QStringList a = Woerter(adresse);
    const QStringList aw = Woerter(antwort);
    const QSet<QString> b(aw.begin(), aw.end());
    QSet<QString> gezaehlt;
    int punkte = 0;
    for (const QString& w : a)
        if (b.contains(w) && !gezaehlt.contains(w)) {
            gezaehlt.insert(w);
            punkte += 9;
        }
    return std::min(punkte, cap);
}

void TUIDNrBatchCheckMgr::EvaluateResponse(TUIDNrBatchCheckItm& item, TVIESAntwort a)
{
    item.ErrorText.clear();
    item.Valid = a.valid;
    if (a.valid) {
        if (a.traderStreet.isEmpty() && a.traderAddress.contains(QLatin1Char('\n'))) {
            const qsizetype lf = a.traderAddress.indexOf(QLatin1Char('\n'));
            a.traderStreet = a.traderAddress.left(lf).trimmed();
            const QString rest = a.traderAddress.mid(lf + 1).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            a.traderPostcode = blank < 0 ? rest : rest.left(blank);
            a.traderCity = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
            a.traderAddress.clear();
        }
        QStringList teile;
        for (const QString& t : { a.traderName, a.traderStreet, a.traderAddress, a.traderPostcode })
            if (!t.isEmpty())
                teile << t;
        QString daten = teile.join(QStringLiteral(", "));
        if (!a.traderCity.isEmpty())
            daten += (daten.isEmpty() ? QString() : QStringLiteral(" ")) + a.traderCity;
        if (!a.traderCompanyType.isEmpty())
            daten += (daten.isEmpty() ? QString() : QStringLiteral(", ")) + a.traderCompanyType;
        item.ResponseFirmendaten = daten;
        item.ResponseFirmenname = a.traderName;
        item.ResponseStrasse = a.traderStreet;
        item.ResponsePLZ = a.traderPostcode;
        item.ResponseOrt = a.traderCity;
    }
    const TAdresse* adr = item.Adresse();
    if (!adr)
        return;
    const QString ort = adr->LOrt().trimmed(), plz = adr->LPlz().trimmed(), strasse = adr->LStrasse().trimmed();
    const QString name = adr->LFirmenname_1().trimmed();
    item.MatchOrt = !a.traderCity.isEmpty() && a.traderCity.compare(ort, Qt::CaseInsensitive) == 0;
    item.MatchPLZ = !a.traderPostcode.isEmpty()
                    && (a.traderPostcode == adr->LNation_Code().trimmed() + QLatin1Char('-') + plz || a.traderPostcode == plz);
    item.MatchStrasse = !a.traderStreet.isEmpty() && a.traderStreet.compare(strasse, Qt::CaseInsensitive) == 0;
    int prozent = !name.isEmpty() && name.compare(a.traderName, Qt::CaseInsensitive) == 0 ? 70 : WortPunkte(name, a.traderName, 68);
    if (item.MatchOrt)
        prozent += 5;
    if (item.MatchPLZ)
        prozent += 5;
    // The street only counts where the place agrees.
    if (item.MatchOrt || item.MatchPLZ)
        prozent += item.MatchStrasse ? 20 : WortPunkte(strasse, a.traderStreet, 27);
    item.MatchFirmennameProzent = int64_t(std::min(prozent, 99)) * Skala;
}
