/*
 * Edits the settings by which a booking's amount is spread over periods, as reusable templates and
 * as the option of one booking. The booking dialog derives from the template form and reuses its
 * fields, account selectors and data source hooks. On refresh the account ids of the record are
 * loaded into the selectors, and before a restore they are written back. The booking dialog also
 * hands its record to a manager object, which computes the totals and does the posting; Laden has
 * to fill that manager before the record is initialised, because the initialisation reads header
 * and split from it.
 */
#include "app/kore/FAbgrenzungsoption.h"

#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/KoreBuchung.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// A home-currency amount in the client's alternative home currency.
Currency alternativWert(Currency wert)
{
    // Without a home-currency record the amount comes back unchanged, so the alternative fields
    // then hold the same figure as the home-currency ones.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    return inland ? RechenBetragAufAlternativ(wert, inland) : wert;
}

std::unique_ptr<TKonto> abgrKontoZuSachkonto(int32_t sachkontoID)
{
    // Id 0 stands for "no account" in the option record, so it is answered without a database
    // read.
    if (sachkontoID == 0)
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyRSachkonto(sachkontoID);
    k->GetPB()->Get(9);
    // A status of 0 is not enough: the record read must also carry the id asked for. Otherwise the
    // caller gets null, the same answer as for id 0.
    return k->GetPB()->status() == 0 && k->fSachkonto_ID == sachkontoID ? std::move(k) : nullptr;
}

// The template of a code, or none.
std::unique_ptr<TAbgrenzungsoption> abgrVorlage(int32_t code)
{
    auto o = std::make_unique<TAbgrenzungsoption>();
    o->GetPB()->SetStatusFilter({4, 9});
    o->SetKeyCode(code, true);
    o->GetPB()->Curr();
    // The flag and the code are both compared again, so an option belonging to a booking is never
    // handed out as a template, even when its code is the same.
    return o->GetPB()->status() == 0 && o->fIstVorlage && o->fCode == code ? std::move(o) : nullptr;
}

TMkEdit* abgrAnzeigeFeld(QWidget* parent, const char* name, int breite = 0)
{
    auto* e = new TMkEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // Without a focus policy the field is skipped by Tab and by mouse clicks, so the keyboard path
    // runs through the input fields alone.
    e->setFocusPolicy(Qt::NoFocus);
    // A width of 0 means no limit; the field then grows with its row.
    if (breite)
        e->setMaximumWidth(breite);
    return e;
}

QString abgrBetragText(Currency c) { return BetragString(c); }

} // namespace

// ---------------------------------------------------------------- template detail

TfmAbgrenzungsoptionD::TfmAbgrenzungsoptionD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAbgrenzungsoptionD"));
    setWindowTitle(QStringLiteral("Abgrenzungsoption"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAbgrenzungsoption::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    // Kept as a member because the booking dialog later inserts its own rows into this same
    // layout.
    fLayout = new QFormLayout;
    v->addLayout(fLayout);
    edCode = StammFeld<TMkNumericEdit>(this, fLayout, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaximumWidth(90);
    // The caption is remembered so that the booking dialog can hide it together with the field.
    lbCode = qobject_cast<QLabel*>(fLayout->labelForField(edCode));
    edBezeichnung = StammTextFeld<TMkEdit>(this, fLayout, "Bezeichnung", "edBezeichnung", "Be&zeichnung:", 100);
    TStammVerweis::TDef art {TBelegart::StaticClass(), [] { return TFormClass::Of<TfmBelegartB>(); },
                             [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseBelegart::MakeKeyMatchcode(k, key, t); },
                             [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBezeichnung(); },
                             [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBeschreibung(); }};
    edBelegart = new TStammVerweis(this, fLayout, "edBelegart", QStringLiteral("&Belegart:"), "Belegart_ID", art, 20);
    edKonto_Filter = StammTextFeld<TMkEdit>(this, fLayout, "Konto_Filter", "edKonto_Filter", "&Konto Filter:", 250);
    edBuchungstext = StammTextFeld<TMkEdit>(this, fLayout, "Buchungstext", "edBuchungstext", "Buchungs&text:", 250);

    // The order is a contract: the position here, the index into edKonten and FKS, the ks
    // constants and the id list in nachRefresh must all agree. A name moved here alone would show
    // one account under the caption of another.
    static const char* const namen[ksAnzahl] = {"edAktiv",    "edPassiv",    "edAufwand",    "edErtrag",
                                                "edAktiv_NJ", "edPassiv_NJ", "edAufwand_NJ", "edErtrag_NJ",
                                                "edAktiv_VJ", "edPassiv_VJ", "edAufwand_VJ", "edErtrag_VJ"};
    // The second row repeats the captions without mnemonics, since the same Alt letters in three
    // groups would be ambiguous.
    static const char* const captions[2][4] = {{"&Aktiv:", "&Passiv:", "Auf&wand:", "&Ertrag:"}, {"Aktiv:", "Passiv:", "Aufwand:", "Ertrag:"}};
    static const char* const gruppen[3] = {nullptr, "Folgejahr:", "Vorjahr:"};
    for (int g = 0; g < 3; ++g) {
        QFormLayout* gf = fLayout;
        if (gruppen[g]) {
            auto* box = new QGroupBox(QString::fromUtf8(gruppen[g]), pnClient);
            gf = new QFormLayout(box);
            v->addWidget(box);
        }
        for (int i = 0; i < 4; ++i) {
            // Group and position give the flat index: "Passiv" (i = 1) of the previous year (g =
            // 2) is 2 * 4 + 1 = 9, which is edPassiv_VJ.
            const int n = g * 4 + i;
            auto* zeile = new QWidget(pnClient);
            auto* hl = new QHBoxLayout(zeile);
            hl->setContentsMargins(0, 0, 0, 0);
            edKonten[size_t(n)] = new TMkSpeedEdit(zeile);
            edKonten[size_t(n)]->setObjectName(QString::fromLatin1(namen[n]));
            edKonten[size_t(n)]->setMaxLength(12);
            edKonten[size_t(n)]->setMaximumWidth(130);
            // The joined name is a temporary that lives until the end of this statement. That is
            // long enough, because abgrAnzeigeFeld turns it into a QString before returning.
            auto* bez = abgrAnzeigeFeld(zeile, (QByteArray(namen[n]) + "Bez").constData());
            hl->addWidget(edKonten[size_t(n)]);
            hl->addWidget(bez, 1);
            auto* l = new QLabel(QString::fromUtf8(captions[g == 0 ? 0 : 1][i]), pnClient);
            l->setBuddy(edKonten[size_t(n)]);
            gf->addRow(l, zeile);
            auto* ks = new TKontoselector(this);
            ks->SetModus(kmSachkonto);
            ks->SetedKonto(edKonten[size_t(n)]);
            ks->SetedKontoBez(bez);
            // Accrual accounts are balance-sheet accounts, replacement accounts profit and loss.
            const bool bilanz = i < 2;
            ks->BilanzKonten = bilanz;
            ks->GuVKonten = !bilanz;
            ks->onKontoChanged = [this](TKontoselector*) { SetDirtyData(true); };
            // textEdited is emitted for typing but not for setText, so the selector's own callback
            // above is needed as well to notice an account that was not typed in.
            connect(edKonten[size_t(n)], &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
            FKS[size_t(n)] = ks;
        }
    }
    auto* haken = new QFormLayout;
    v->addLayout(haken);
    cbTaggenau = StammHaken(this, haken, "Taggenau", "cbTaggenau", "&taggenau");
    cbNurJanDez = StammHaken(this, haken, "NurJanDez", "cbNurJanDez", "ersten / letzten Tag des BJ");
    cbNurJanDez->setToolTip(QStringLiteral("bei Buchungen ausserhalb des Buchungsjahres"));
    cbNurJanDez_KoreAuft = StammHaken(this, haken, "NurJanDez_KoreAuft", "cbNurJanDez_KoreAuft", "Kore in Monate");
    cbMitSteuer = StammHaken(this, haken, "MitSteuer", "cbMitSteuer", "mit &Steuer");
    cbNurKostenrechnung = StammHaken(this, haken, "NurKostenrechnung", "cbNurKostenrechnung", "nur Kostenrechnung");
    // clicked is not emitted by setChecked, so the changes CheckBoxLogik makes to the boxes do not
    // call it again through this connection.
    for (TMkCheckBox* c : {cbNurJanDez, cbNurKostenrechnung})
        connect(c, &QCheckBox::clicked, this, [this] { CheckBoxLogik(); });

    // The booking dialog installs no hooks of its own; its versions of nachInit and nachRefresh
    // are reached through these calls.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject* s) { nachInit(s); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) { nachRefresh(s); });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { kontenSchreiben(); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 720);
}

TfmAbgrenzungsoptionD::~TfmAbgrenzungsoptionD() = default;

// The cast rests on SetRecClass in the constructor, which names TAbgrenzungsoption as the record
// class. Changing the class there makes this cast invalid.
TAbgrenzungsoption* TfmAbgrenzungsoptionD::Option() const { return static_cast<TAbgrenzungsoption*>(dsDataSource->GetDataRec()); }

// Prepares a new record as a template with empty dates and a proposed code. The booking dialog
// runs this first and then overwrites the template flag and the code.
void TfmAbgrenzungsoptionD::nachInit(QObject*)
{
    TAbgrenzungsoption* o = Option();
    o->fIstVorlage = true;
    o->SVon_Datum(TDateTime());
    o->SBis_Datum(TDateTime());
    // The next free template code: the one at or below the largest code, plus 1.
    TAbgrenzungsoption letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAbgrenzungsoption::MakeKeyCode(k, key, INT32_MAX, true);
    letzte.GetPB()->SetKeyNo(k);
    letzte.GetPB()->keyBuffer() = key;
    letzte.GetPB()->Get(11);
    // With 7 as the largest template code the proposal is 8. If nothing is found, or the record
    // found is not a template, numbering starts at 1.
    o->fCode = letzte.GetPB()->status() == 0 && letzte.fIstVorlage ? letzte.fCode + 1 : 1;
}

void TfmAbgrenzungsoptionD::nachRefresh(QObject* s)
{
    // Raised while the fields are being filled, so that CheckBoxLogik returns at once instead of
    // working on half-loaded boxes. It runs once at the end, when the boxes show the whole record.
    ++Antirekurs;
    TFormCustomDetail::dsDataSourceAfterRefresh(s);
    TAbgrenzungsoption* o = Option();
    // Listed in the order of the ks constants, because the loop uses the same index for the id and
    // for its selector.
    const int32_t ids[ksAnzahl] = {o->fAktiv_ID,    o->fPassiv_ID,    o->fAufwand_ID,    o->fErtrag_ID,
                                   o->fAktiv_NJ_ID, o->fPassiv_NJ_ID, o->fAufwand_NJ_ID, o->fErtrag_NJ_ID,
                                   o->fAktiv_VJ_ID, o->fPassiv_VJ_ID, o->fAufwand_VJ_ID, o->fErtrag_VJ_ID};
    for (size_t i = 0; i < ksAnzahl; ++i) {
        auto k = abgrKontoZuSachkonto(ids[i]);
        FKS[i]->SetKonto(k.get());
    }
    edBelegart->Anzeigen();
    Antirekurs = 0;
    CheckBoxLogik();
}

// The counterpart of the loop in nachRefresh: takes the chosen accounts out of the selectors and
// puts their ids into the record. A selector without an account writes 0, which nachRefresh reads
// as "none". An account field added to one of the two methods must be added to the other.
void TfmAbgrenzungsoptionD::kontenSchreiben()
{
    TAbgrenzungsoption* o = Option();
    auto id = [this](size_t i) { return FKS[i]->Konto() ? int32_t(FKS[i]->Konto()->fSachkonto_ID) : 0; };
    o->fAktiv_ID = id(ksAktiv);
    o->fPassiv_ID = id(ksPassiv);
    o->fAufwand_ID = id(ksAufwand);
    o->fErtrag_ID = id(ksErtrag);
    o->fAktiv_NJ_ID = id(ksAktiv_NJ);
    o->fPassiv_NJ_ID = id(ksPassiv_NJ);
    o->fAufwand_NJ_ID = id(ksAufwand_NJ);
    o->fErtrag_NJ_ID = id(ksErtrag_NJ);
    o->fAktiv_VJ_ID = id(ksAktiv_VJ);
    o->fPassiv_VJ_ID = id(ksPassiv_VJ);
    o->fAufwand_VJ_ID = id(ksAufwand_VJ);
    o->fErtrag_VJ_ID = id(ksErtrag_VJ);
    edBelegart->Schreiben();
}

// Keeps the dependent boxes consistent. Ticking cbNurKostenrechnung, for example, clears and locks
// cbNurJanDez and cbMitSteuer; because cbNurJanDez is now off, cbNurJanDez_KoreAuft is then ticked
// and locked too.
void TfmAbgrenzungsoptionD::CheckBoxLogik()
{
    if (Antirekurs != 0)
        return;
    ++Antirekurs;
    const bool nurKore = cbNurKostenrechnung->isChecked();
    if (nurKore) {
        cbNurJanDez->setChecked(false);
        cbMitSteuer->setChecked(false);
    }
    cbNurJanDez->setEnabled(!nurKore);
    cbMitSteuer->setEnabled(!nurKore);
    // Has to follow the block above, which may just have cleared cbNurJanDez. cbNurJanDez_KoreAuft
    // is a free choice only while cbNurJanDez is ticked; otherwise it is held on.
    if (!cbNurJanDez->isChecked())
        cbNurJanDez_KoreAuft->setChecked(true);
    cbNurJanDez_KoreAuft->setEnabled(cbNurJanDez->isChecked());
    --Antirekurs;
}

// ---------------------------------------------------------------- template browse

TfmAbgrenzungsoptionB::TfmAbgrenzungsoptionB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAbgrenzungsoptionB"));
    setWindowTitle(QStringLiteral("Abgrenzungsoption"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAbgrenzungsoption::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 250, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    // Only templates: the options of bookings never show here.
    const auto standard = fiStandard->onFilter;
    // The earlier filter was copied out before this assignment and is called first; calling it
    // through the member would make the filter call itself. A row it has rejected stays rejected,
    // since the template test is applied only while displayIf is still true.
    fiStandard->onFilter = [standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* o = dynamic_cast<TBaseAbgrenzungsoption*>(instance); displayIf && o)
            displayIf = o->fIstVorlage;
    };
    resize(420, 360);
}

// Narrows the browse range to the templates, from code 0 to the largest, when the list is sorted
// by the code key. For another key the range is left alone, because these bounds are built for the
// code key; there the row filter does the work.
void TfmAbgrenzungsoptionB::nurVorlagen(int keyNo)
{
    int8_t kc = 0;
    TKeyBuffer von {}, bis {};
    TBaseAbgrenzungsoption::MakeKeyCode(kc, von, 0, true);
    if (keyNo != kc)
        return;
    TBaseAbgrenzungsoption::MakeKeyCode(kc, bis, INT32_MAX, true);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
}

void TfmAbgrenzungsoptionB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // Both ends are cleared first, so that bounds built for the previous sort key do not remain in
    // force under the new one.
    ClearKeyBuffer(fiStandard->GetKeyFilter()->startKey);
    ClearKeyBuffer(fiStandard->GetKeyFilter()->endKey);
    nurVorlagen(keyNo);
    startSeg = 0;
    int8_t kc = 0;
    TKeyBuffer start {};
    TBaseAbgrenzungsoption::MakeKeyCode(kc, start, 0, true);
    // On the code key the list starts at the first possible template; on other keys the start
    // position set by the base class is kept.
    if (keyNo == kc)
        keyBuffer = start;
}

void TfmAbgrenzungsoptionB::SpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    // Text that is not a number becomes 0, which positions before the templates with a positive
    // code. The template field of the booking dialog builds its key here as well.
    TBaseAbgrenzungsoption::MakeKeyCode(keyNo, keyBuffer, text.trimmed().toInt(), true);
}

int TfmAbgrenzungsoptionB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    // Sets the range for the current key before the list is shown, without relying on a change of
    // sort order having called IndexInfo.
    nurVorlagen(GetKeyNo());
    return TFormCustomBrowse::ShowModalEx(rect, byKey, covered);
}

// ---------------------------------------------------------------- the dialog of a booking

TfmAbgrenzungsoptionJournalD::TfmAbgrenzungsoptionJournalD(QWidget* owner)
    : TfmAbgrenzungsoptionD(owner), FMgr(std::make_unique<TAbgrenzungMgr>())
{
    setObjectName(QStringLiteral("fmAbgrenzungsoptionJournalD"));
    setWindowTitle(QStringLiteral("Abgrenzung"));
    // A booking's option always has code 1.
    edCode->hide();
    // The caption lookup in the base constructor can yield null, hence the test.
    if (lbCode)
        lbCode->hide();

    auto* vorbildZeile = new QWidget(pnClient);
    auto* vh = new QHBoxLayout(vorbildZeile);
    vh->setContentsMargins(0, 0, 0, 0);
    edAbgrenzungsoption = new TMkSpeedEdit(vorbildZeile);
    edAbgrenzungsoption->setObjectName(QStringLiteral("edAbgrenzungsoption"));
    edAbgrenzungsoption->setMaximumWidth(90);
    edAbgrenzungsoptionBez = abgrAnzeigeFeld(vorbildZeile, "edAbgrenzungsoptionBez");
    vh->addWidget(edAbgrenzungsoption);
    vh->addWidget(edAbgrenzungsoptionBez, 1);
    auto* lv = new QLabel(QStringLiteral("&Vorbild:"), pnClient);
    lv->setBuddy(edAbgrenzungsoption);
    fLayout->insertRow(0, lv, vorbildZeile);
    edAbgrenzungsoption->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TAbgrenzungsoption::StaticClass(); };
    edAbgrenzungsoption->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmAbgrenzungsoptionB>(); };
    edAbgrenzungsoption->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TfmAbgrenzungsoptionB::SpeedSelectKey(edAbgrenzungsoption->text(), k, key);
    };
    // Leaving the field and choosing from the list both end here. EnterText keeps the second call
    // from applying the same template again and overwriting settings changed in between.
    edAbgrenzungsoption->OnExit = TNotifyEvent(this, this, [this](QObject*) { vorbildAnwenden(edAbgrenzungsoption->text()); });
    edAbgrenzungsoption->onSelect = TNotifyEvent(this, this, [this](QObject*) { vorbildAnwenden(edAbgrenzungsoption->text()); });

    edVon_Datum = StammFeld<TMkDateEdit>(this, fLayout, "Von_Datum", "edVon_Datum", QStringLiteral("&Von Datum:"));
    edBis_Datum = StammFeld<TMkDateEdit>(this, fLayout, "Bis_Datum", "edBis_Datum", QStringLiteral("B&is Datum:"));
    // Builds one amount row and hands both fields back through the pointer references. eingabe
    // decides whether the amount can be typed or is only displayed. These fields are not bound to
    // the data source, so the handlers below and Save carry their values into the record.
    auto betragZeile = [this](const char* name, const char* caption, bool eingabe, TMkEdit*& feld, TMkEdit*& weh) {
        auto* zeile = new QWidget(pnClient);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        feld = eingabe ? new TMkEdit(zeile) : abgrAnzeigeFeld(zeile, name);
        feld->setObjectName(QString::fromLatin1(name));
        feld->setAlignment(Qt::AlignRight);
        feld->setMaximumWidth(140);
        weh = abgrAnzeigeFeld(zeile, (QByteArray(name) + "WEH").constData(), 60);
        hl->addWidget(feld);
        hl->addWidget(weh);
        hl->addStretch(1);
        auto* l = new QLabel(QString::fromUtf8(caption), pnClient);
        l->setBuddy(feld);
        fLayout->addRow(l, zeile);
    };
    betragZeile("edNicht_Betrag", "Nicht-Betrag:", true, edNicht_Betrag, edNicht_BetragWEH);
    betragZeile("edErst_Betrag", "Erst-Betrag:", true, edErst_Betrag, edErst_BetragWEH);
    betragZeile("edGesamtBetrag", "Gesamt-Betrag:", false, edGesamtBetrag, edGesamtBetragWEH);
    betragZeile("edGesamtMwst", "Gesamt-Mwst:", false, edGesamtMwst, edGesamtMwstWEH);
    betragZeile("edAbgrBetrag", "Abgr.-Betrag:", false, edAbgrBetrag, edAbgrBetragWEH);
    lbAufwandErtrag = new QLabel(pnClient);
    lbAufwandErtrag->setObjectName(QStringLiteral("lbAufwandErtrag"));
    fLayout->addRow(QString(), lbAufwandErtrag);
    // textChanged also fires when the program sets the text; the loading flag tells the handler to
    // ignore that.
    connect(edNicht_Betrag, &QLineEdit::textChanged, this, [this] { nichtBetragGeaendert(); });
    connect(edErst_Betrag, &QLineEdit::editingFinished, this, [this] { erstBetragVerlassen(); });
    connect(edKonto_Filter, &QLineEdit::editingFinished, this, [this] {
        // Passing through the field without changing it must not trigger a recalculation, so the
        // text is compared with the one noted on entry.
        if (edKonto_Filter->text() == fFilterBeimEintritt)
            return;
        fFilterBeimEintritt = edKonto_Filter->text();
        Option()->SKonto_Filter(edKonto_Filter->text());
        RecalcSummen();
    });
    connect(cbTaggenau, &QCheckBox::clicked, this, [this] { datumsModus(); });
    edAbgrenzungsoption->installEventFilter(this);
    edKonto_Filter->installEventFilter(this);
    activeControls->activeAtNew = edVon_Datum;
    activeControls->activeAtChange = edVon_Datum;
    setTabOrder(edAbgrenzungsoption, edVon_Datum);
    setTabOrder(edVon_Datum, edBis_Datum);
    setTabOrder(edBis_Datum, edNicht_Betrag);
    setTabOrder(edNicht_Betrag, edErst_Betrag);
    resize(560, 900);
}

TfmAbgrenzungsoptionJournalD::~TfmAbgrenzungsoptionJournalD() = default;

// Call this before the data source initialises the record: nachInit copies the header id and the
// split number from the manager and looks for a stored option of that booking. Header and split
// are set first because LoadBuchung works on them, and the checks need the loaded lines.
void TfmAbgrenzungsoptionJournalD::Laden(int32_t journalHeaderID, int16_t split)
{
    FMgr->SetBuchung(journalHeaderID);
    FMgr->SelectedinSplitt_Nummer = split;
    FMgr->LoadBuchung();
    FMgr->CheckAbgrenzenErlaubt();
    FMgr->CheckVerarbeiteteBuchungen();
}

void TfmAbgrenzungsoptionJournalD::FormShow()
{
    TfmAbgrenzungsoptionD::FormShow();
    if (QWidget* haupt = TApplication::Instance().MainForm(); haupt && haupt != this) {
        // Both rectangles include the window frame, and move also places the frame, so the window
        // lands centred without an offset for the title bar.
        QRect r = frameGeometry();
        r.moveCenter(haupt->frameGeometry().center());
        move(r.topLeft());
    }
}

bool TfmAbgrenzungsoptionJournalD::eventFilter(QObject* watched, QEvent* event)
{
    // Focus coming back with the window (after a browse or a message) is no new entering.
    const auto* f = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event) : nullptr;
    // Suppose the field held "1" on entry and "3" is picked from the list. If the returning focus
    // overwrote EnterText with "3", vorbildAnwenden would see no change and template 3 would not
    // be applied.
    if (f && f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason) {
        if (watched == edAbgrenzungsoption)
            EnterText = edAbgrenzungsoption->text();
        else if (watched == edKonto_Filter)
            fFilterBeimEintritt = edKonto_Filter->text();
    }
    return TfmAbgrenzungsoptionD::eventFilter(watched, event);
}

void TfmAbgrenzungsoptionJournalD::nachInit(QObject* s)
{
    // The base version marks the record as a template with the next free code; the lines below
    // turn it into the option of this booking.
    TfmAbgrenzungsoptionD::nachInit(s);
    keinVorbild = false;
    TAbgrenzungsoption* o = Option();
    o->fIstVorlage = false;
    o->fJouHead_ID = FMgr->Zeilen().JournalHeader ? int32_t(FMgr->Zeilen().JournalHeader->fID) : 0;
    o->finSplitt_Nummer = FMgr->SelectedinSplitt_Nummer;
    o->fCode = 1;
    if (FMgr->TryLoadAbgrenzungsoption()) {
        // The settings stored with the booking, its not-spread and first-period amounts among them.
        FMgr->Abgrenzungsoption()->AssignTo(o);
        // A stored option counts as already decided, so nachRefresh must not lay default template
        // 1 over it.
        keinVorbild = true;
    } else {
        FMgr->SetAbgrenzungsoption(*o);
    }
}

void TfmAbgrenzungsoptionJournalD::nachRefresh(QObject* s)
{
    // Set before any field is filled, because setText on edNicht_Betrag would otherwise run its
    // handler and write a half-loaded amount back to the record.
    loading = true;
    TfmAbgrenzungsoptionD::nachRefresh(s);
    const QString heim = mandantInland && mandantInland->Waehrung_Primaer() ? mandantInland->Waehrung_Primaer()->Bezeichnung : QString();
    for (TMkEdit* e : {edNicht_BetragWEH, edErst_BetragWEH, edGesamtBetragWEH, edGesamtMwstWEH})
        e->setText(heim);
    // A booking without a stored option starts from template 1. keinVorbild is set before the call
    // because applying the template refreshes the data source and so enters this method again;
    // without it the default could be tried repeatedly. EnterText is cleared so that "1" counts as
    // a change.
    if (edAbgrenzungsoption->text().trimmed().isEmpty() && !keinVorbild) {
        edAbgrenzungsoption->setText(QStringLiteral("1"));
        EnterText.clear();
        keinVorbild = true;
        vorbildAnwenden(QStringLiteral("1"));
        // The nested refresh ends by setting loading to false, so it is raised again for the rest
        // of this pass.
        loading = true;
    }
    // Amounts are stored with the booking's sign but shown relative to it. With a total of
    // -1200.00 the factor is -1: the field shows 1200.00, and a stored -200.00 appears as 200.00.
    // A total of zero also gives -1.
    vorzeichen = FMgr->Zeilen().Gesamtbetrag().buch > Currency() ? 1 : -1;
    lbAufwandErtrag->setText(vorzeichen > 0 ? QStringLiteral("Aufwand") : QStringLiteral("Ertrag"));
    edNicht_Betrag->setText(abgrBetragText(Option()->LNicht_Betrag() * vorzeichen));
    edErst_Betrag->setText(abgrBetragText(Option()->LErst_Betrag() * vorzeichen));
    fFilterBeimEintritt = edKonto_Filter->text();
    loading = false;
    RecalcSummen();
    datumsModus();
}

// Lays the chosen template over the booking's option. Text that names no template empties both
// fields and leaves the record as it is. A known code is written back in plain form, so "007"
// becomes "7" before it is compared with EnterText.
void TfmAbgrenzungsoptionJournalD::vorbildAnwenden(const QString& text)
{
    const auto v = abgrVorlage(text.trimmed().toInt());
    edAbgrenzungsoption->setText(v ? QString::number(v->fCode) : QString());
    edAbgrenzungsoptionBez->setText(v ? v->LBezeichnung().trimmed() : QString());
    const QString t = edAbgrenzungsoption->text();
    if (!v || t == EnterText || t.isEmpty())
        return;
    EnterText = t;
    // Brings the current entries into the record first, so that dates just typed are in the copy
    // taken below. Validation is left out because the form may still be incomplete here.
    dsDataSource->RestoreWoValidate();
    TAbgrenzungsoption* o = Option();
    // The template's settings; the booking's dates and amounts stay as entered.
    TAbgrenzungsoption kopie;
    o->AssignTo(&kopie);
    v->AssignTo(o);
    o->SNicht_Betrag(kopie.LNicht_Betrag());
    o->SNicht_Betrag_Alternativ(kopie.LNicht_Betrag_Alternativ());
    o->SErst_Betrag(kopie.LErst_Betrag());
    o->SErst_Betrag_Alternativ(kopie.LErst_Betrag_Alternativ());
    o->SVon_Datum(kopie.LVon_Datum());
    o->SBis_Datum(kopie.LBis_Datum());
    // AssignTo has just replaced the record's content with the template's. Without its own id,
    // booking keys and flag put back, the option would carry the identity of the template.
    o->fID = kopie.fID;
    o->fJouHead_ID = FMgr->Zeilen().JournalHeader ? int32_t(FMgr->Zeilen().JournalHeader->fID) : 0;
    o->finSplitt_Nummer = FMgr->SelectedinSplitt_Nummer;
    o->fCode = 1;
    o->fIstVorlage = false;
    // Shows the merged record and, through nachRefresh, recalculates the totals with the new
    // account filter.
    dsDataSource->Refresh();
}

void TfmAbgrenzungsoptionJournalD::datumsModus()
{
    for (TMkDateEdit* e : {edVon_Datum, edBis_Datum}) {
        e->SetEmptyDate(true);
        // Unless the day-exact box is ticked, the date fields take month and year only.
        e->SetMonthYear(!cbTaggenau->isChecked());
    }
}

void TfmAbgrenzungsoptionJournalD::nichtBetragGeaendert()
{
    if (loading)
        return;
    // Thousands separators and either decimal mark read as the user means them.
    const QString t = edNicht_Betrag->text().trimmed();
    // Runs on each keystroke, so unfinished input such as a lone minus is passed over and the last
    // amount stays in force.
    if (t.isEmpty() || !t.contains(QRegularExpression(QStringLiteral("^-?[0-9.,]+$"))))
        return;
    // The display sign is taken out again: with vorzeichen -1, typing 200 stores -200.
    const Currency wert = Kore::EingabeLesen(t) * vorzeichen;
    // Manager and record both need the amount: RecalcSummen carries over the manager's figure,
    // while Save reads the record's.
    FMgr->SetNichtBetrag(wert);
    Option()->SNicht_Betrag(wert);
    Option()->SNicht_Betrag_Alternativ(alternativWert(wert));
    RecalcSummen();
}

void TfmAbgrenzungsoptionJournalD::erstBetragVerlassen()
{
    if (loading)
        return;
    const Currency wert = Kore::EingabeLesen(edErst_Betrag->text()) * vorzeichen;
    FMgr->SetErstBetrag(wert);
    Option()->SErst_Betrag(wert);
    Option()->SErst_Betrag_Alternativ(alternativWert(wert));
}

// Passes the record to the manager and shows the resulting totals. It works with what the record
// holds, so a handler has to store its new value there before calling this.
void TfmAbgrenzungsoptionJournalD::RecalcSummen()
{
    // Read before the option is handed over, because that call may replace the amounts the manager
    // holds; they are set again right after it.
    const Currency nicht = FMgr->NichtBetrag(), erst = FMgr->ErstBetrag();
    FMgr->SetAbgrenzungsoption(*Option());
    FMgr->SetNichtBetrag(nicht);
    FMgr->SetErstBetrag(erst);
    // Must come after the new option and before the totals are read, since the account filter
    // decides which lines count.
    FMgr->UpdateFilter();
    edGesamtBetrag->setText(abgrBetragText(FMgr->Zeilen().Gesamtbetrag().buch * vorzeichen));
    edGesamtMwst->setText(abgrBetragText(FMgr->Zeilen().Gesamtbetrag_Mwst().buch * vorzeichen));
    edAbgrBetrag->setText(abgrBetragText(FMgr->AbgrenzungsBetrag().buch * vorzeichen));
}

void TfmAbgrenzungsoptionJournalD::Save()
{
    dsDataSource->RestoreWoValidate();
    // The amount fields are unbound, and editingFinished may not have fired yet if saving starts
    // while the cursor is still in one of them. Both handlers are therefore run by hand.
    nichtBetragGeaendert();
    erstBetragVerlassen();
    const Currency nicht = Option()->LNicht_Betrag(), erst = Option()->LErst_Betrag();
    FMgr->SetAbgrenzungsoption(*Option());
    FMgr->SetNichtBetrag(nicht);
    FMgr->SetErstBetrag(erst);
    FMgr->UpdateFilter();
    // Stands before the posting, so an option that Validate rejects by raising never reaches
    // StartAbgrenzen.
    FMgr->Validate();
    FMgr->StartAbgrenzen();
    // Takes over the id the manager's option has after posting, so that the form's record refers
    // to the same option.
    Option()->fID = FMgr->Abgrenzungsoption()->fID;
}
