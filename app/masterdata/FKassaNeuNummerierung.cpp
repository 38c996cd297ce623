#include "app/masterdata/FKassaNeuNummerierung.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <vector>

namespace {

QPointer<TfmKassaNeuNummerierung>& offenerNummerierungsDialog()
{
    static QPointer<TfmKassaNeuNummerierung> offen;
    return offen;
}

// The main window's messages to its windows: the fiscal year changed, and whether the window lets
// it change.
constexpr int kBuchungsjahrGewechselt = FMainFibuBJ::WM_BJGEWECHSELT;
constexpr int kFolgtBuchungsjahr = FMainFibuBJ::WM_BJWECHSELANFRAGE;

struct TTagesBeleg {
    int32_t id;
    bool eingang; // its first movement on the account is a receipt
};

// The financial-journal vouchers of one day that move the account, in storing order, each with
// the kind of its first movement on the account.
std::vector<TTagesBeleg> belegeDesTages(int32_t kontoID, TDateTime datum)
{
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyJournalartBelegdatum(jaFibu, datum);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && double(h.LBelegdatum()) == double(datum);
             h.GetPB()->Next())
            koepfe.push_back(h.fID);
    }
    std::vector<TTagesBeleg> belege;
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (int32_t kopf : koepfe) {
        b.SetKeyRJournal_Header(kopf);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next()) {
            if (b.fKonto_ID != kontoID)
                continue;
            // A debit of zero or more, or a credit below zero, brings money in.
            belege.push_back({kopf, (b.LNetto_KB_Primaer() >= Currency(0)) == bool(b.fSollbuchung)});
            break;
        }
    }
    return belege;
}

// The days from von to bis with a financial-journal voucher of the document type, in order.
std::vector<TDateTime> tageMitBelegart(int32_t belegartID, TDateTime von, TDateTime bis)
{
    std::vector<TDateTime> tage;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyJournalartBelegdatum(jaFibu, von);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && double(h.LBelegdatum()) <= double(bis);
         h.GetPB()->Next())
        if (h.fBelegart_ID == belegartID && (tage.empty() || double(tage.back()) != double(h.LBelegdatum())))
            tage.push_back(h.LBelegdatum());
    return tage;
}

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

int KassaNeuNummerieren(const TKassaNummerierung& auftrag, const std::function<void(TDateTime)>& tag)
{
    const std::vector<TDateTime> tage = tageMitBelegart(auftrag.belegartID, auftrag.von, auftrag.bis);
    QString nummer = auftrag.erste;
    int anzahl = 0;
    TDateTime aktuell;
    try {
        RunInTransaction([&] {
            TJournalHeader h;
            h.GetPB()->SetStatusFilter({});
            for (TDateTime datum : tage) {
                aktuell = datum;
                if (tag)
                    tag(datum);
                const std::vector<TTagesBeleg> belege = belegeDesTages(auftrag.kontoID, datum);
                for (bool eingaenge : {true, false}) {
                    for (const TTagesBeleg& b : belege) {
                        if (b.eingang != eingaenge)
                            continue;
                        h.SetKeyID(b.id);
                        h.GetPB()->Curr();
                        if (h.GetPB()->status() != 0)
                            throw Exception(QStringLiteral("Buchung ID %1 nicht lesbar (Status %2)").arg(b.id).arg(h.GetPB()->status()));
                        h.SBelegnummer(nummer);
                        h.GetPB()->Update();
                        nummer = IncStr(nummer, 1);
                        ++anzahl;
                    }
                }
            }
        });
    } catch (const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Kassa Neu-Nummerierung am ") + datumText(aktuell)
                        + QStringLiteral(" abgebrochen, es wurde keine Belegnummer geändert:\r\n")
                        + (ex ? ex->Message() : QString::fromLocal8Bit(e.what())));
    }
    return anzahl;
}

QString KassaStartnummer(int32_t kontoID, TDateTime datum)
{
    QString nummer;
    RunInTransaction([&] {
        const std::vector<TTagesBeleg> belege = belegeDesTages(kontoID, datum);
        if (belege.empty())
            return;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({});
        h.SetKeyID(belege.back().id);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0)
            nummer = h.LBelegnummer().trimmed();
    });
    return nummer;
}

TfmKassaNeuNummerierung::TfmKassaNeuNummerierung(QWidget* owner) : TFormWerkzeugD(owner, QStringLiteral("Abbrechen"))
{
    setObjectName(QStringLiteral("fmKassaNeuNummerierung"));
    setWindowTitle(QStringLiteral("Kassa Neu-Nummerierung"));
    auto* f = new QFormLayout;
    felder()->addLayout(f);
    auto zeile = [&](const QString& caption, QWidget* a, QWidget* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b, 1);
        auto* l = new QLabel(caption, this);
        l->setBuddy(a);
        f->addRow(l, w);
    };
    auto anzeige = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };

    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegart->setMaxLength(3);
    StammGross(edBelegart);
    edBelegartBez = anzeige("edBelegartBez");
    zeile(QStringLiteral("Belegart:"), edBelegart, edBelegartBez);
    edBelegart->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
    edBelegart->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TBaseBelegart::MakeKeyMatchcode(k, key, edBelegart->text().trimmed().toUpper());
    };
    edBelegart->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
    edBelegart->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { belegartAufloesen(); });
    });
    edBelegart->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (edBelegart->SelectRecord(srSelectCombo))
                if (auto* b = dynamic_cast<TBaseBelegart*>(edBelegart->SelectedRecord()))
                    edBelegart->setText(b->LBezeichnung().trimmed());
            belegartAufloesen();
        });
    });

    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setMaxLength(12);
    edKontoBez = anzeige("edKontoBez");
    zeile(QStringLiteral("Konto:"), edKonto, edKontoBez);
    ks = new TKontoselector(this);
    ks->SetModus(kmSachkonto);
    ks->SetedKonto(edKonto);
    ks->SetedKontoBez(edKontoBez);
    ks->onKontoChanged = [this](TKontoselector*) { nummerVorschlagen(); };

    edVonDatum = new TMkDateEditEx(this);
    edVonDatum->setObjectName(QStringLiteral("edVonDatum"));
    edBisDatum = new TMkDateEditEx(this);
    edBisDatum->setObjectName(QStringLiteral("edBisDatum"));
    zeile(QStringLiteral("Von-/Bisdatum:"), edVonDatum, edBisDatum);
    connect(edVonDatum, &QLineEdit::editingFinished, this,
            [this] { TApplication::Instance().Guard(this, [this] { nummerVorschlagen(); }); });

    edBelegnummer = new QLineEdit(this);
    edBelegnummer->setObjectName(QStringLiteral("edBelegnummer"));
    edBelegnummer->setMaxLength(20);
    auto* l = new QLabel(QStringLiteral("Belegnummer:"), this);
    l->setBuddy(edBelegnummer);
    f->addRow(l, edBelegnummer);
    resize(480, 200);
}

TfmKassaNeuNummerierung::~TfmKassaNeuNummerierung()
{
    if (offenerNummerierungsDialog() == this)
        offenerNummerierungsDialog() = nullptr;
}

void TfmKassaNeuNummerierung::FormShow()
{
    TFormWerkzeugD::FormShow();
    datenSetzen();
}

bool TfmKassaNeuNummerierung::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() == kBuchungsjahrGewechselt) {
        TApplication::Instance().Guard(this, [this] { datenSetzen(); });
        return true;
    }
    if (msg->Msg() == kFolgtBuchungsjahr)
        return true;
    return TFormWerkzeugD::PrivateMessage(msg);
}

void TfmKassaNeuNummerierung::datenSetzen()
{
    if (AktBuchungsJahr) {
        edVonDatum->SetAsDateTime(AktBuchungsJahr->LVon_Datum());
        edBisDatum->SetAsDateTime(AktBuchungsJahr->LBis_Datum());
    }
    nummerVorschlagen();
}

void TfmKassaNeuNummerierung::belegartAufloesen()
{
    const QString text = edBelegart->text().trimmed().toUpper();
    fBelegart.reset();
    if (!text.isEmpty()) {
        auto b = std::make_unique<TBelegart>();
        b->GetPB()->SetStatusFilter({4, 9});
        b->SetKeyMatchcode(text);
        b->GetPB()->Curr();
        if (b->GetPB()->status() == 0)
            fBelegart = std::move(b);
    }
    edBelegartBez->setText(fBelegart ? fBelegart->LBeschreibung().trimmed() : QString());
    // A document type kept for one ledger account brings that account along.
    if (!fBelegart || fBelegart->fSachkonto_ID == 0)
        return;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(fBelegart->fSachkonto_ID);
    s.GetPB()->Curr();
    if (s.GetPB()->status() != 0)
        return;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(s.LKtonr().trimmed());
    k.GetPB()->Curr();
    if (k.GetPB()->status() == 0 && (!ks->Konto() || ks->Konto()->fID != k.fID)) {
        ks->SetKonto(&k);
        nummerVorschlagen();
    }
}

void TfmKassaNeuNummerierung::nummerVorschlagen()
{
    if (!ks->Konto()) {
        edBelegnummer->clear();
        return;
    }
    const TDateTime von = edVonDatum->GetAsDateTime();
    edBelegnummer->setText(double(von) == 0 ? QString() : KassaStartnummer(ks->Konto()->fID, von));
}

void TfmKassaNeuNummerierung::pruefen()
{
    auto fehler = [](QWidget* feld, const QString& text) {
        feld->setFocus(Qt::OtherFocusReason);
        EValidationViolation::CreateAndRaise(text, 0, feld);
    };
    const TDateTime von = edVonDatum->GetAsDateTime(), bis = edBisDatum->GetAsDateTime();
    if (!AktBuchungsJahr || double(von) == 0 || double(bis) == 0 || double(von) < double(AktBuchungsJahr->LVon_Datum())
        || double(bis) > double(AktBuchungsJahr->LBis_Datum()))
        fehler(edBelegart, QStringLiteral("Von- und Bis-Datum müssen inerhalb des aktuellen Buchungsjahres liegen!"));
    if (edBelegart->text().trimmed().isEmpty())
        fehler(edBelegart, QStringLiteral("Belegart darf nicht leer sein!"));
    if (edKonto->text().trimmed().isEmpty())
        fehler(edKonto, QStringLiteral("Konto darf nicht leer sein!"));
    belegartAufloesen();
    if (!fBelegart)
        fehler(edBelegart, QStringLiteral("Belegart ") + edBelegart->text().trimmed() + QStringLiteral(" nicht gefunden!"));
    if (!ks->Konto())
        fehler(edKonto, QStringLiteral("Konto ") + edKonto->text().trimmed() + QStringLiteral(" nicht gefunden!"));
}

void TfmKassaNeuNummerierung::Ausfuehren()
{
    nbOk->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    pruefen();
    if (!QxrLib::FrageJaNeinVorgabeNein(
            QStringLiteral("Bitte vorher unbedigt Sichern!\r\nAchtung: Die Reihenfolge eines Tages: zuerst Zahlungseingänge, dann "
                           "Zahlungsausgänge\r\nDamit ändert sich u.U. die Nummerierung obwohl das nicht notwendig wäre!\r\nWollen Sie fortsetzen?")))
        return;
    TKassaNummerierung auftrag;
    auftrag.belegartID = fBelegart->fID;
    auftrag.kontoID = ks->Konto()->fID;
    auftrag.von = edVonDatum->GetAsDateTime();
    auftrag.bis = edBisDatum->GetAsDateTime();
    auftrag.erste = edBelegnummer->text().trimmed();
    WaitStart();
    try {
        WaitInfo(0, QStringLiteral("..."));
        KassaNeuNummerieren(auftrag, [](TDateTime d) { WaitInfoLazy(0, datumText(d)); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

void KassaNeuNummerierungZeigen()
{
    if (auto* d = EinzelfensterAnlegen(offenerNummerierungsDialog()))
        d->ShowData(dmChange);
}
