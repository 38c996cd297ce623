#include "plugins/prolat/FProlatAnalyseB.h"

#include "plugins/prolat/FProlatAnalyseD.h"
#include "plugins/prolat/core/DProlat.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DProlatBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlMerkmal.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <memory>

using namespace DProlatBase;

namespace {

QPointer<TfmProlatAnalyseB>& instanz()
{
    static QPointer<TfmProlatAnalyseB> f;
    return f;
}

enum TAnalyseSpalte { asTransaktion, asDatum, asZeit, asBenutzer, asComputer, asTabelle, asFeldname, asWertVorher, asWertNachher, asInfo };

int32_t aktiveSitzung = 0;

constexpr qint64 kAktualisierenCommitMS = 30000;
constexpr qint64 kBereinigenCommitMS = 10000;

// One engine transaction at a time, committed at intervals so that other work stations'
// recording is not blocked for long; an error aborts only the work since the last commit.
class TZwischenCommit {
public:
    explicit TZwischenCommit(qint64 intervall) : fIntervall(intervall)
    {
        ::BeginTransaction();
        fOffen = true;
        fUhr.start();
    }
    ~TZwischenCommit()
    {
        if (fOffen)
            ::AbortTransaction();
    }
    void Pruefen()
    {
        if (fUhr.elapsed() < fIntervall)
            return;
        Ende();
        ::BeginTransaction();
        fOffen = true;
        fUhr.restart();
    }
    void Ende()
    {
        fOffen = false;
        ::EndTransaction();
    }

private:
    qint64 fIntervall;
    bool fOffen = false;
    QElapsedTimer fUhr;
};

// The wait window with its abort button around a maintenance run, stopped also on an error.
struct TWarten {
    TWarten()
    {
        WaitStart();
        WaitEnableAbort();
    }
    ~TWarten()
    {
        WaitDisableAbort();
        WaitStop();
    }
};

QString Anmeldename(int32_t benutzerID)
{
    if (benutzerID == 0 || !DSystemBase::dbSystem)
        return {};
    TSBenutzer b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(benutzerID);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? b.LAnmeldename() : QString();
}

template <class R>
bool LiesID(R& r, int32_t id)
{
    if (id <= 0)
        return false;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The client-wide retention in days; negative keeps for ever.
int TageMandant() { return mandantSystemeinstellung ? int(mandantSystemeinstellung->LAnzTageDBUeberwachung()) : -1; }

} // namespace

namespace ProlatAnalyseText {

QString Datum(TDateTime d, const QString& format) { return d.Value() == 0.0 ? QString() : FormatDateTime(format, d); }

QString Operation(int operation)
{
    static const QStringList namen {QStringLiteral("Lesen"), QStringLiteral("Einfügen"), QStringLiteral("Ändern"),
                                    QStringLiteral("Löschen")};
    return operation >= 0 && operation < namen.size() ? namen[operation] : QString();
}

} // namespace ProlatAnalyseText

void TfmProlatAnalyseB::Aktualisieren()
{
    if (!DProlat::IsOpen())
        throw Exception(QStringLiteral("Das Änderungsprotokoll ist nicht geöffnet."));
    TWarten warten;
    TBaseAnalyse a;
    a.GetPB()->SetStatusFilter({9});
    int8_t keyNo = 0;
    TKeyBuffer key {};
    TBaseAnalyse::MakeKeyRTransaktion(keyNo, key, 0);
    a.GetPB()->SetKeyNo(keyNo);
    a.GetPB()->Last();
    const int32_t kopiert = a.GetPB()->status() == 0 ? a.fTransaktion_ID : 0;
    TBaseTransaktion t;
    t.GetPB()->SetStatusFilter({9});
    t.GetPB()->SetKeyNo(0);
    t.GetPB()->Last();
    const int32_t neueste = t.GetPB()->status() == 0 ? t.fID : 0;
    const int32_t fehlend = neueste - kopiert;
    if (fehlend <= 0)
        return;
    WaitInit(int32_t(0), fehlend, QStringLiteral("Analyseinformationen aktualisieren:"));
    int32_t zaehler = 0;
    TZwischenCommit commit(kAktualisierenCommitMS);
    t.SetKeyID(kopiert);
    t.GetPB()->Get(8); // the first transaction after the newest copied one
    TBaseSitzung s;
    TBaseDatensatz d;
    d.GetPB()->SetStatusFilter({9});
    TBaseFeld f;
    f.GetPB()->SetStatusFilter({9});
    TBaseTabelle tab;
    TBaseDatenbank db;
    TMerkmalBeschreibung merkmal;
    for (; t.GetPB()->status() == 0; t.GetPB()->Next()) {
        ++zaehler;
        // Init keeps the bytes of the row before: a transaction row carries no record or field.
        a.Init();
        a.fID = a.fSitzung_ID = a.fBenutzer_ID = a.fDatensatz_ID = a.fPK = a.fPK_Woher = a.fFeld_ID = 0;
        for (auto setze : {&TBaseAnalyse::SAnmeldename, &TBaseAnalyse::SComputername, &TBaseAnalyse::SDatenbankname,
                           &TBaseAnalyse::STabellenname, &TBaseAnalyse::SFeldname, &TBaseAnalyse::SWert_alt,
                           &TBaseAnalyse::SWert_neu, &TBaseAnalyse::SMerkmalTabellenname,
                           &TBaseAnalyse::SMerkmalBezeichnung, &TBaseAnalyse::SInfo})
            (a.*setze)(QString());
        if (LiesID(s, t.fSitzung_ID)) {
            a.fSitzung_ID = s.fID;
            a.fBenutzer_ID = s.fBenutzer_ID;
            a.SComputername(s.LComputername());
            a.SAnmeldename(Anmeldename(s.fBenutzer_ID));
        }
        a.fTransaktion_ID = t.fID;
        a.SDatum(t.LStartdatum());
        a.SZeit(t.LStartzeit());
        a.SOperation_Nr(doTransaktion);
        a.GetPB()->Insert();
        d.SetKeyTransaktion(t.fID, INT32_MIN, TDBOperation(0), INT32_MIN);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fTransaktion_ID == t.fID; d.GetPB()->Next()) {
            a.fDatensatz_ID = d.fID;
            a.SOperation_Nr(d.LOperation_Nr());
            a.fPK = d.fPK;
            a.fPK_Woher = d.fPK_Woher;
            a.SInfo(d.LInfo());
            if (LiesID(tab, d.fTabelle_ID)) {
                a.STabellenname(tab.LName());
                a.SDatenbankname(LiesID(db, tab.fDatenbank_ID) ? db.LName() : tab.LDatenbankname());
            } else {
                a.SDatenbankname(d.LDatenbank_Name());
                a.STabellenname(d.LTabelle_Name());
            }
            a.SMerkmalTabellenname(QString());
            a.SMerkmalBezeichnung(QString());
            if (d.fMerkmal_ID > 0 && dbMandant && LiesID(merkmal, d.fMerkmal_ID)) {
                a.SMerkmalTabellenname(merkmal.LTableName());
                a.SMerkmalBezeichnung(merkmal.LBezeichnung());
            }
            WaitInfoLazy2(zaehler, [&t, &d] { return t.IdText() + QStringLiteral("\r\n") + d.IdText(); });
            bool mitFeld = false;
            f.SetKeyDatensatz(d.fID, QString());
            for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fDatensatz_ID == d.fID; f.GetPB()->Next()) {
                mitFeld = true;
                a.fID = 0;
                a.fFeld_ID = f.fID;
                a.SFeldname(f.LName());
                a.SWert_alt(f.LWert_alt());
                a.SWert_neu(f.LWert_neu());
                a.GetPB()->Insert();
            }
            if (!mitFeld) {
                a.fID = 0;
                a.fFeld_ID = 0;
                a.SFeldname(QString());
                a.SWert_alt(QString());
                a.SWert_neu(QString());
                a.GetPB()->Insert();
            }
        }
        commit.Pruefen();
    }
    commit.Ende();
}

void TfmProlatAnalyseB::SetAktiveSitzung(int32_t id) { aktiveSitzung = id; }

void TfmProlatAnalyseB::Bereinigen()
{
    if (!DProlat::IsOpen())
        throw Exception(QStringLiteral("Das Änderungsprotokoll ist nicht geöffnet."));
    const TDateTime heute = TDateTime::Today();
    const int tageMandant = TageMandant();
    {
        TWarten warten;
        TBaseTabelle tab;
        tab.GetPB()->SetStatusFilter({9});
        int32_t anzahl = 0;
        for (tab.GetPB()->First(); tab.GetPB()->status() == 0; tab.GetPB()->Next())
            ++anzahl;
        WaitInit(int32_t(0), anzahl, QStringLiteral("Analyseinformationen bereinigen:"));
        int32_t zaehler = 0;
        TBaseDatensatz d;
        d.GetPB()->SetStatusFilter({9});
        TBaseDatenbank db;
        // Removing the log rows of one table older than the limit, oldest first; the removal
        // takes the record's fields and analysis rows with it.
        const auto entfernen = [&](int32_t tabelleID, TDateTime grenze, const std::function<QString()>& bezeichnung) {
            TZwischenCommit commit(kBereinigenCommitMS);
            d.SetKeyTabelleChronologisch(tabelleID, TDateTime(), INT32_MIN);
            d.GetPB()->Get(9);
            while (d.GetPB()->status() == 0 && d.fTabelle_ID == tabelleID && d.LDatum() < grenze) {
                WaitInfoLazy2(zaehler, [&] { return bezeichnung() + QStringLiteral("\r\n") + d.IdText(); });
                d.GetPB()->Remove();
                commit.Pruefen();
                d.SetKeyTabelleChronologisch(tabelleID, TDateTime(), INT32_MIN);
                d.GetPB()->Get(9);
            }
            commit.Ende();
        };
        for (tab.GetPB()->First(); tab.GetPB()->status() == 0; tab.GetPB()->Next()) {
            // A configuration row never holds 0 days; an old one that does takes the client's.
            const int tage = tab.fAnzTageUeberwachung == 0 ? tageMandant : int(tab.fAnzTageUeberwachung);
            if (tage >= 0) {
                const QString name = tab.LName();
                const QString dbName = LiesID(db, tab.fDatenbank_ID) ? db.LName() : tab.LDatenbankname();
                entfernen(tab.fID, TDateTime(heute.Value() - tage), [&] { return QStringLiteral("Tabelle ") + dbName + u'.' + name; });
            }
            ++zaehler;
        }
        if (tageMandant >= 0)
            entfernen(0, TDateTime(heute.Value() - tageMandant),
                      [&] { return d.LDatenbank_Name() + u'.' + d.LTabelle_Name(); });
    }
    if (tageMandant < 0)
        return;
    // Empty transactions, then sessions without transactions, started before the limit.
    const TDateTime grenze = TDateTime(heute.Value() - tageMandant);
    TWarten warten;
    TZwischenCommit commit(kBereinigenCommitMS);
    TBaseSitzung s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyChronologisch(grenze, TDateTime(), 0, 0);
    s.GetPB()->Get(10); // the last session before the limit
    if (s.GetPB()->status() != 0) {
        commit.Ende();
        return;
    }
    const int32_t letzteID = s.fID;
    s.GetPB()->First();
    if (s.GetPB()->status() != 0) {
        commit.Ende();
        return;
    }
    WaitInit(int32_t(0), std::max(letzteID - s.fID, 0), QStringLiteral("Transaktionen bereinigen:"));
    int32_t zaehler = 0;
    TBaseTransaktion t;
    t.GetPB()->SetStatusFilter({9});
    TBaseDatensatz d;
    d.GetPB()->SetStatusFilter({9});
    const auto hatDatensaetze = [&](int32_t transaktionID) {
        d.SetKeyTransaktion(transaktionID, INT32_MIN, TDBOperation(0), INT32_MIN);
        d.GetPB()->Get(9);
        return d.GetPB()->status() == 0 && d.fTransaktion_ID == transaktionID;
    };
    // Collected first and removed after the pass: a removal under a running key would move it.
    std::vector<std::pair<QString, int32_t>> leereTransaktionen;
    std::vector<int32_t> leereSitzungen;
    for (; s.GetPB()->status() == 0 && s.LStartdatum() < grenze; s.GetPB()->Next()) {
        bool bleibt = false;
        t.SetKeySitzung(s.fID, TDateTime(), TDateTime(), INT32_MIN);
        for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.fSitzung_ID == s.fID; t.GetPB()->Next()) {
            if (hatDatensaetze(t.fID))
                bleibt = true;
            else
                leereTransaktionen.emplace_back(s.IdText(), t.fID);
        }
        // The running session goes on writing: its transactions would lose their session.
        if (!bleibt && s.fID != aktiveSitzung)
            leereSitzungen.push_back(s.fID);
    }
    for (const auto& [sitzungText, id] : leereTransaktionen)
        if (LiesID(t, id)) {
            WaitInfoLazy2(zaehler, [&] { return sitzungText + QStringLiteral("\r\n") + t.IdText(); });
            t.GetPB()->Remove();
            commit.Pruefen();
        }
    for (int32_t id : leereSitzungen)
        if (LiesID(s, id)) {
            ++zaehler;
            s.GetPB()->Remove();
            commit.Pruefen();
        }
    commit.Ende();
}

TfmProlatAnalyseB::TfmProlatAnalyseB(QWidget* owner) : TFormCustomBrowse(owner)
{
    instanz() = this;
    setObjectName(QStringLiteral("fmProlatAnalyseB"));
    setWindowTitle(QStringLiteral("Analyse"));
    dsDataSource->SetDictionary(dbProlat);
    dsDataSource->SetRecClass(TBaseAnalyse::StaticClass());
    lvData->AddColumn(QStringLiteral("Transaktion"), 70, taRightJustify, QStringLiteral("Transaktion_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datum"), 70, taLeftJustify, QStringLiteral("Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Zeit"), 60, taLeftJustify, QStringLiteral("Zeit"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Benutzer"), 80, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Computer"), 80, taLeftJustify, QStringLiteral("Computername"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Tabelle"), 100, taLeftJustify, QStringLiteral("Tabellenname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Feldname"), 100, taLeftJustify, QStringLiteral("Feldname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Wert vorher"), 120, taLeftJustify, QStringLiteral("Wert_alt"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Wert nachher"), 120, taLeftJustify, QStringLiteral("Wert_neu"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Info"), 150, taLeftJustify, QStringLiteral("Info"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmProlatAnalyseB::lvDataGetText);
    lvData->Loaded();
    resize(980, 420);
}

TfmProlatAnalyseB::~TfmProlatAnalyseB()
{
    if (instanz() == this)
        instanz() = nullptr;
}

TfmProlatAnalyseB* TfmProlatAnalyseB::Instanz() { return instanz(); }

TfmProlatAnalyseB* TfmProlatAnalyseB::Oeffnen()
{
    QPointer<TfmProlatAnalyseB>& f = instanz();
    if (!f) {
        auto* neu = new TfmProlatAnalyseB(TApplication::Instance().MainForm());
        TFormBase::ConstructMDIChild(neu);
        f = neu;
    } else {
        f->RefreshData();
    }
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

// A sort order or an empty search shows the newest rows rather than a key position.
void TfmProlatAnalyseB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    TFormCustomBrowse::InitKey(keyNo, key, found);
    found = false;
}

TFormClass TfmProlatAnalyseB::GetDetailClass() { return TFormClass::Of<TfmKelvastAnalyseD>(); }

void TfmProlatAnalyseB::NurAnzeigen(TFormCustomBrowse* b, bool loeschen)
{
    for (QPushButton* k : {b->nbNeu, b->nbVorbild}) {
        k->setEnabled(false);
        k->hide();
    }
    for (QAction* a : {b->miNeu, b->miVorbild}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    b->nbAendern->setText(QStringLiteral("&Anzeigen..."));
    b->miAendern->setText(QStringLiteral("Anzeigen..."));
    b->SetRight(b->nbLoeschen, loeschen, loeschen);
    TFormBase::SetMenuRight(b->miLoeschen, loeschen, loeschen);
    b->miAuswaehlen->setVisible(true);
}

void TfmProlatAnalyseB::FormShow()
{
    // The rows are a copy of the log: only an administrator removes one.
    const bool admin = systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator;
    NurAnzeigen(this, admin);
    TFormCustomBrowse::FormShow();
    lvData->setFocus();
}

void TfmProlatAnalyseB::FormCloseQuery(bool& canClose)
{
    TFormCustomBrowse::FormCloseQuery(canClose);
    if (!canClose)
        return;
    // The cleanup runs as the window closes; its errors and an abort never keep it open.
    try {
        Bereinigen();
    } catch (...) {
    }
}

void TfmProlatAnalyseB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    auto* a = dynamic_cast<TBaseAnalyse*>(static_cast<TRecord*>(instance));
    if (!a)
        return;
    switch (col) {
    case asTransaktion:
        text = QString::number(a->fTransaktion_ID);
        break;
    case asDatum:
        text = ProlatAnalyseText::Datum(a->LDatum(), QStringLiteral("dd/mm/yyyy"));
        break;
    case asZeit:
        text = ProlatAnalyseText::Datum(a->LZeit(), QStringLiteral("hh:nn:ss"));
        break;
    case asBenutzer:
        text = a->LAnmeldename();
        break;
    case asComputer:
        text = a->LComputername();
        break;
    case asTabelle:
        text = a->LTabellenname();
        break;
    case asFeldname:
        text = a->LFeldname();
        break;
    case asWertVorher:
        text = a->LWert_alt();
        break;
    case asWertNachher:
        text = a->LWert_neu();
        break;
    case asInfo:
        text = a->LInfo();
        break;
    default:
        break;
    }
}
