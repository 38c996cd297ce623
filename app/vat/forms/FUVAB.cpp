/*
 * Lists the VAT-return periods of the tax offices, changes their flags and lets the user pick the
 * period for a posting whose own is printed. Periods travel as integers of the form yyyymm, so
 * plain comparison puts them in time order. In the browse the setters store filters, and the
 * list's filter event asks Zeigen about the records the standard filter has kept. The selection
 * window needs office and date first; Vorbereiten then fills its list, and OK marks the chosen
 * return for correction in one transaction.
 */
#include "app/vat/forms/FUVAB.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/services/FSTDWaitLog.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/forms/UVADialogKnoepfe.h"
#include "app/vat/UVAFinanzOnline.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <map>

namespace {

// The month is padded with a blank to two places: 202403 gives " 3.2024". periodeVon builds such a
// number from a day, and ersterTag turns it back into the first day of the month.
QString monatText(int32_t periode) { return QString::asprintf("%2d.%4d", periode % 100, periode / 100); }
int32_t periodeVon(const QDate& d) { return d.year() * 100 + d.month(); }
QDate ersterTag(int32_t periode) { return QDate(periode / 100, periode % 100, 1); }

// Reads the office by its ID into a record the caller owns; null when the read does not end with
// status 0, so callers must test the result.
std::unique_ptr<THausfinanzamt> amt(int32_t id)
{
    auto hf = std::make_unique<THausfinanzamt>();
    hf->GetPB()->SetStatusFilter({4, 9});
    hf->SetKeyID(id);
    hf->GetPB()->Curr();
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}

std::unique_ptr<THausfinanzamt> amtMitNationCode(const QString& code)
{
    auto hf = std::make_unique<THausfinanzamt>();
    hf->GetPB()->SetStatusFilter({4, 9});
    hf->SetKeyNationCode(code);
    hf->GetPB()->Curr();
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}

// Walks the nations until one has both the ISO code and the country rule. The first match decides:
// when no office carries its code the result is null, and the walk does not go on.
std::unique_ptr<THausfinanzamt> amtDerNation(const QString& iso, TLandesregel regel)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (n.LISO_Code().trimmed() == iso && n.LInterne_Zuordnung_Nr() == regel)
            return amtMitNationCode(n.LCode().trimmed());
    return nullptr;
}

TLandesregel landesregel(const TBaseHausfinanzamt& hf)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(hf.fNation_ID);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? n.LInterne_Zuordnung_Nr() : lrKeine;
}

// Monthly returns of the office in the fiscal year of the day (none known: monthly).
bool monatlich(THausfinanzamt& hf, const QDate& tag)
{
    TBaseHausfinanzamtBJ* bj = hf.BJDaten(TDateTime::FromDate(tag));
    // No data for the year or an unset kind (-1) counts as monthly; the test for -1 comes first,
    // so LUVA_Art_Nr is asked just for a set kind.
    return !bj || bj->fUVA_Art_ID == -1 || bj->LUVA_Art_Nr() == uaMonatlich;
}

// Gives the window a record object of its own, since callers such as InitFuerZahlungsverkehr
// destroy theirs on return; null stays null. The const_cast is there because Assign takes a
// non-const pointer.
template <class T>
std::unique_ptr<T> kopie(const T* quelle)
{
    if (!quelle)
        return nullptr;
    auto k = std::make_unique<T>();
    k->Assign(const_cast<T*>(quelle));
    return k;
}

} // namespace

// ---------------------------------------------------------------- browse

TfmUVAB::TfmUVAB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmUVAB"));
    setWindowTitle(QStringLiteral("UVA-Übersicht"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TUVA::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 60, taLeftJustify, QStringLiteral("Hausfinanzamt_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Monat"), 80, taRightJustify, QStringLiteral("Mwst_Periode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Gedruckt"), 70, taLeftJustify, QStringLiteral("Gedruckt"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Berichtigt"), 70, taLeftJustify, QStringLiteral("Berichtigung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("ZM Gedruckt"), 80, taLeftJustify, QStringLiteral("ZM_Gedruckt"), dsDataSource);
    // The column numbers follow the order of the AddColumn calls above; moving a column means
    // changing the tests here too.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* u = static_cast<TBaseUVA*>(static_cast<TRecord*>(instance));
        if (col == 0) {
            auto hf = amt(u->fHausfinanzamt_ID);
            text = hf ? hf->LNation_Code().trimmed() : QString();
        } else if (col == 1) {
            text = monatText(u->fMwst_Periode);
        } else if (col == 2) {
            text = u->fGedruckt ? QStringLiteral("Ja") : QStringLiteral("Nein");
        } else if (col == 3) {
            text = u->fBerichtigung ? QStringLiteral("Ja") : QString();
        } else if (col == 4) {
            text = u->fZM_Gedruckt ? QStringLiteral("Ja") : QStringLiteral("Nein");
        }
    });
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    // Called for the key number alone; the zero key value is not used. AmJahresanfangZeigen
    // positions the list by the same key of office and period.
    TBaseUVA::MakeKeyPeriode(k, key, 0, 0);
    SetKeyNo(k);
    // The filter set before is kept and runs first; Zeigen can take a record out but cannot bring
    // back one that was hidden already.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* u = dynamic_cast<TBaseUVA*>(instance); displayIf && u)
            displayIf = Zeigen(u);
    };
    acBerichtigung = new QAction(QStringLiteral("Berichtigung setzen"), this);
    acBerichtigung->setObjectName(QStringLiteral("acBerichtigtZuruecksetzen"));
    connect(acBerichtigung, &QAction::triggered, this, [this] { aendern([](TBaseUVA& u) { u.fBerichtigung = !u.fBerichtigung; }); });
    acGedruckt = new QAction(QStringLiteral("auf Gedruckt setzen"), this);
    acGedruckt->setObjectName(QStringLiteral("acAufGedrucktSetzen"));
    connect(acGedruckt, &QAction::triggered, this, [this] { aendern([](TBaseUVA& u) { u.fGedruckt = true; }); });
    acNichtGedruckt = new QAction(QStringLiteral("(intern) Nicht Gedruckt setzen"), this);
    acNichtGedruckt->setObjectName(QStringLiteral("acNichtGedrucktSetzen"));
    connect(acNichtGedruckt, &QAction::triggered, this, [this] { aendern([](TBaseUVA& u) { u.fGedruckt = false; }); });
    acMwstNation = new QAction(QStringLiteral("(intern) MwstNation an UIDNR ISO Code anpassen"), this);
    acMwstNation->setObjectName(QStringLiteral("acMwstNationAnpassen"));
    connect(acMwstNation, &QAction::triggered, this, [this] {
        auto* u = dynamic_cast<TBaseUVA*>(GetDataRec());
        if (!u)
            return;
        // The month is taken out of the record before the run and captured by value. The
        // correction gets the month alone and is told nothing of the selected row's office.
        const TDateTime monat = TDateTime::FromDate(ersterTag(u->fMwst_Periode));
        TApplication::Instance().Guard(this, [monat] {
            FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Mwst_Nation auf ISO Code der UIDNr"),
                                   [monat] { TJournalKorrektur2::MwstNationAufUIDNRIsoCode(monat); });
        });
    });
    for (QAction* a : {acBerichtigung, acGedruckt, acNichtGedruckt, acMwstNation})
        pmCommand->addAction(a);
    connect(pmCommand, &QMenu::aboutToShow, this, [this] { menueAnpassen(); });
    menueAnpassen();
    resize(440, 420);
}

TfmUVAB::~TfmUVAB() = default;

// Runs again before the menu shows, as the selection may have changed. acGedruckt stays enabled
// without a selection, because aendern returns by itself then.
void TfmUVAB::menueAnpassen()
{
    auto* u = dynamic_cast<TBaseUVA*>(GetDataRec());
    acBerichtigung->setText(u && u->fBerichtigung ? QStringLiteral("Berichtigung zurücksetzen") : QStringLiteral("Berichtigung setzen"));
    acBerichtigung->setEnabled(u != nullptr);
    acGedruckt->setVisible(IstKonsolidierungsmandant());
    for (QAction* a : {acNichtGedruckt, acMwstNation}) {
        a->setVisible(InternerAdmin);
        a->setEnabled(InternerAdmin && u);
    }
}

// Applies the change to a record read anew by its ID inside the transaction, not to the list's own
// object. The other fields are thus written back as stored, not as the list last saw them, and
// RefreshData then brings the new flag into the list.
void TfmUVAB::aendern(const std::function<void(TBaseUVA&)>& aenderung)
{
    auto* gewaehlt = dynamic_cast<TBaseUVA*>(GetDataRec());
    if (!gewaehlt)
        return;
    const int32_t id = gewaehlt->fID;
    TApplication::Instance().Guard(this, [&] {
        RunInTransaction([&] {
            TBaseUVA u;
            u.GetPB()->SetStatusFilter({4});
            u.SetKeyID(id);
            u.GetPB()->Curr();
            aenderung(u);
            u.GetPB()->Update();
        });
    });
    RefreshData();
}

void TfmUVAB::SetfuerHausfinanzamt(const TBaseHausfinanzamt* hf) { ffuerHausfinanzamt = kopie(hf); }
void TfmUVAB::SetfuerHausfinanzamtDE(const TBaseHausfinanzamt* hf) { ffuerHausfinanzamtDE = kopie(hf); }

// Month 0 means no span, which is what null sets. A fiscal year from April 2023 to March 2024
// gives 202304 to 202403, both included.
void TfmUVAB::SetfuerBuchungsjahr(const TBaseBuchungsjahr* bj)
{
    if (!bj) {
        vonMonat = bisMonat = 0;
        return;
    }
    vonMonat = periodeVon(bj->LVon_Datum().ToDate());
    bisMonat = periodeVon(bj->LBis_Datum().ToDate());
}

void TfmUVAB::AmJahresanfangZeigen()
{
    RefreshDataFirst();
    // The first period of the year of the company's own tax office, else of its home nation's.
    std::unique_ptr<THausfinanzamt> eigenes = firmenStamm ? amt(firmenStamm->fHausfinanzamt_ID) : nullptr;
    if (!eigenes && firmenStamm)
        if (TBaseNation* n = firmenStamm->LInlandNation())
            eigenes = amtMitNationCode(n->LCode().trimmed());
    // With no office or no span there is nothing to align to, and the list stays where
    // RefreshDataFirst put it.
    if (!eigenes || vonMonat == 0)
        return;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseUVA::MakeKeyPeriode(k, key, eigenes->fID, vonMonat);
    lvData->AlignList(k, key);
}

void TfmUVAB::UebersichtZeigen()
{
    // Set before the test, so a window opened while no fiscal year is active still follows a later
    // change of year.
    fUebersicht = true;
    if (!AktBuchungsJahr)
        return;
    SetfuerBuchungsjahr(AktBuchungsJahr);
    AmJahresanfangZeigen();
}

// The base class gets the event in either case. The timer has the window as its context, so a
// window destroyed in the meantime drops the delayed call.
bool TfmUVAB::event(QEvent* e)
{
    // The main window may set the new year after telling its windows: the list turns to it
    // afterwards.
    if (fUebersicht && e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT))
        QTimer::singleShot(0, this, [this] { TApplication::Instance().Guard(this, [this] { UebersichtZeigen(); }); });
    return TFormCustomBrowse::event(e);
}

void TfmUVAB::InitFuerZahlungsverkehr()
{
    // The company's own office wins when its nation has the Austrian rule; else the office is
    // looked up through the nation AT. The setter copies, so the temporary may end with its
    // statement.
    std::unique_ptr<THausfinanzamt> eigenes = firmenStamm ? amt(firmenStamm->fHausfinanzamt_ID) : nullptr;
    if (eigenes && landesregel(*eigenes) == lrOesterreich)
        SetfuerHausfinanzamt(eigenes.get());
    else
        SetfuerHausfinanzamt(amtDerNation(QStringLiteral("AT"), lrOesterreich).get());
    std::unique_ptr<THausfinanzamt> de = amtDerNation(QStringLiteral("DE"), lrDeutschland);
    SetfuerHausfinanzamtDE(de && de->fZVLieferant_ID != 0 ? de.get() : nullptr);
    nurGedruckte = true;
    const QDate heute = QDate::currentDate();
    // Four months back plus the current one: in February 2024 the span is 202310 to 202402.
    // addMonths crosses the turn of the year, which subtracting 4 from the period number would not
    // do.
    vonMonat = periodeVon(heute.addMonths(-4));
    bisMonat = periodeVon(heute);
}

// The cheap tests come first; the office and its year data are read just for the periods that pass
// them, as this runs while the list is filtered.
bool TfmUVAB::Zeigen(TBaseUVA* u) const
{
    if (ffuerHausfinanzamt || ffuerHausfinanzamtDE) {
        const int32_t hf = u->fHausfinanzamt_ID;
        if (!(ffuerHausfinanzamt && hf == int32_t(ffuerHausfinanzamt->fID))
            && !(ffuerHausfinanzamtDE && hf == int32_t(ffuerHausfinanzamtDE->fID)))
            return false;
    }
    const int32_t p = u->fMwst_Periode;
    if (vonMonat != 0 && (p < vonMonat || p > bisMonat))
        return false;
    if (!nurGedruckte)
        return true;
    if (!u->fGedruckt && !InternerAdmin)
        return false;
    // The last month of a quarter passes for monthly and quarterly filers alike: 202406 gives 6,
    // then 0. 202405 leaves 2 and stays only when its office files monthly; an office that cannot
    // be read hides it.
    if (p % 100 % 3 == 0)
        return true;
    auto hf = amt(u->fHausfinanzamt_ID);
    return hf && monatlich(*hf, ersterTag(p));
}

// ---------------------------------------------------------------- selection

TfmUVASelect::TfmUVASelect(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUVASelect"));
    setWindowTitle(QStringLiteral("UVA-Auswahl"));
    auto* v = new QVBoxLayout(this);
    lbText = new QLabel(this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    v->addWidget(lbText);
    auto* zeile = new QHBoxLayout;
    auto* lb = new QLabel(QStringLiteral("UVA-Periode:"), this);
    cbPeriode = new QComboBox(this);
    cbPeriode->setObjectName(QStringLiteral("cbPeriode"));
    lb->setBuddy(cbPeriode);
    zeile->addWidget(lb);
    zeile->addWidget(cbPeriode, 1);
    v->addLayout(zeile);
    UVADialogKnoepfe(this, v, QStringLiteral("miOk"), QStringLiteral("&OK"), [this] { Uebernehmen(); }, nbOk, nbAbbrechen);
    resize(420, 140);
}

TfmUVASelect::~TfmUVASelect() = default;

void TfmUVASelect::SetHausfinanzamt(const TBaseHausfinanzamt* hf)
{
    ffuerHausfinanzamt.reset();
    if (hf)
        ffuerHausfinanzamt = amt(hf->fID);
}

// Needs the office, fDatum and any label text set beforehand. Without an office, or with a date in
// no fiscal year, it throws before the list is touched.
void TfmUVASelect::Vorbereiten()
{
    if (!ffuerHausfinanzamt)
        throw Exception(QStringLiteral("Kein Hausfinanzamt für die UVA-Auswahl angegeben!"));
    auto bj = TBuchungsjahr::CreateByDate(fDatum);
    if (!bj)
        throw Exception(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen."));
    // The months of the fiscal year are made when missing, then the first unprinted one from
    // the month of the posting on is proposed.
    std::unique_ptr<TUVA> vorschlag = TUVA::CreateUngedruckteUVA(bj.get(), ffuerHausfinanzamt.get(), periodeVon(fDatum.ToDate()));
    cbPeriode->clear();
    const int32_t von = periodeVon(bj->LVon_Datum().ToDate());
    const int32_t bis = periodeVon(bj->LBis_Datum().ToDate());
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    // Reads in key order from the year's first month and stops at another office, after the year's
    // last month or when a read fails. The period number goes along as item data, which
    // Uebernehmen takes as the choice.
    u.SetKeyPeriode(ffuerHausfinanzamt->fID, von);
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && int32_t(u.fHausfinanzamt_ID) == int32_t(ffuerHausfinanzamt->fID)
                            && int32_t(u.fMwst_Periode) <= bis;
         u.GetPB()->Next())
        cbPeriode->addItem(monatText(u.fMwst_Periode) + (u.fGedruckt ? QStringLiteral("  (gedruckt)") : QString()),
                           int32_t(u.fMwst_Periode));
    // When the proposed period is not in the list, findData gives -1 and clears the selection, so
    // Uebernehmen asks for a choice. Without a proposal the combo box stands on its first entry.
    if (vorschlag)
        cbPeriode->setCurrentIndex(cbPeriode->findData(int32_t(vorschlag->fMwst_Periode)));
    lbText->setText(!FLabelText.isEmpty() ? FLabelText
                                          : QStringLiteral("UVA-Periode für das Belegdatum ") + fDatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                + QStringLiteral(" wurde bereits gedruckt!"));
}

// For 202403 the file is UV202403.xml.log. The office must be set, as its nation code goes into
// the heading.
void TfmUVASelect::protokoll(int32_t periode)
{
    // Beside the return's FinanzOnline file of that month, written anew each time.
    const QString datei = UVAFinanzOnlineOrdner() + QStringLiteral("UV%1%2.xml.log")
                                                        .arg(periode / 100, 4, 10, QLatin1Char('0'))
                                                        .arg(periode % 100, 2, 10, QLatin1Char('0'));
    const QString jetzt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    const QStringList zeilen {QStringLiteral("UVA-Monat ") + ffuerHausfinanzamt->LNation_Code().trimmed() + u' '
                                  + QStringLiteral("%1.%2").arg(periode % 100, 2, 10, QLatin1Char('0')).arg(periode / 100)
                                  + QStringLiteral(" Berichtigt"),
                              jetzt, FLabelText, QString(), FLogInfo, QString(), QString(80, u'-')};
    // QSaveFile replaces the log on commit, so a failed write leaves the former log as it was.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Das Protokoll %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    f.write(zeilen.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    if (!f.commit())
        throw Exception(QStringLiteral("Das Protokoll %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}

void TfmUVASelect::Uebernehmen()
{
    if (!ffuerHausfinanzamt || cbPeriode->currentIndex() < 0)
        throw Exception(QStringLiteral("Bitte eine UVA-Periode auswählen!"));
    const int32_t gewaehlt = cbPeriode->currentData().toInt();
    const int32_t hfID = ffuerHausfinanzamt->fID;
    auto lies = [hfID](int32_t periode) {
        auto u = std::make_unique<TUVA>();
        u->GetPB()->SetStatusFilter({4, 9});
        u->SetKeyPeriode(hfID, periode);
        u->GetPB()->Curr();
        return u->GetPB()->status() == 0 ? std::move(u) : nullptr;
    };
    auto berichtigen = [](TUVA& u) {
        u.fGedruckt = false;
        u.fBerichtigung = true;
        u.GetPB()->Update();
    };
    RunInTransaction([&] {
        fNeueUVA = lies(gewaehlt);
        if (!fNeueUVA)
            throw Exception(QStringLiteral("Die UVA-Periode %1 gibt es nicht mehr.").arg(monatText(gewaehlt)));
        // The year of the posting's date, not that of the chosen period, decides between monthly
        // and quarterly.
        if (!monatlich(*ffuerHausfinanzamt, fDatum.ToDate())) {
            const int monat = gewaehlt % 100;
            // Integer division finds the quarter's first month: month 8 gives (8 - 1) / 3 * 3 + 1
            // = 7, so July to September are visited. Missing or unprinted months are passed over.
            const QDate erster(gewaehlt / 100, (monat - 1) / 3 * 3 + 1, 1);
            for (int i = 0; i < 3; ++i)
                if (auto u = lies(periodeVon(erster.addMonths(i))); u && u->fGedruckt)
                    berichtigen(*u);
            // A consolidation member's list of the period is corrected with it.
            TUVAData::KonsolidierteUVABerichtigung(*fNeueUVA);
            protokoll(periodeVon(erster));
        } else if (fNeueUVA->fGedruckt) {
            // Reached for a printed period alone; an unprinted one is neither marked nor logged.
            // The log comes first, so a file error stops the work before the flags change.
            protokoll(periodeVon(fDatum.ToDate()));
            berichtigen(*fNeueUVA);
            TUVAData::KonsolidierteUVABerichtigung(*fNeueUVA);
        }
    });
    // The quarter loop changed record objects of its own, so the one read at the start may still
    // hold the old flags; this read brings the stored state.
    fNeueUVA = lies(gewaehlt);
}

// 0 also stands for an office that cannot be read. Office and date are set before Vorbereiten,
// which uses them, and its exceptions go on to the caller.
int32_t UVAPeriodeAuswaehlen(int32_t hausfinanzamtID, TDateTime datum, const QString& logInfo, const QString& titel)
{
    auto hf = amt(hausfinanzamtID);
    if (!hf)
        return 0;
    TfmUVASelect dlg(Application().MainForm());
    if (!titel.isEmpty())
        dlg.setWindowTitle(titel);
    dlg.SetHausfinanzamt(hf.get());
    dlg.fDatum = datum;
    dlg.SetLogInfo(logInfo);
    dlg.Vorbereiten();
    if (dlg.ShowModal() != mrOk || !dlg.NeueUVA())
        return 0;
    return dlg.NeueUVA()->fMwst_Periode;
}

void UVAFensterInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miSteuernundMeldungenSteuerprotokolleUVAUebersicht"), [](TfmMainFibu* main) {
        if (auto* b = qobject_cast<TfmUVAB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmUVAB>(), main)))
            b->UebersichtZeigen();
    });
}
