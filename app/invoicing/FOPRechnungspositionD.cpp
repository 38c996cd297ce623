/*
 * Edits a single invoice line in a modal dialog that works directly on the caller's record, not on
 * a copy. The constructor takes snapshot 1 before anything can be typed, and cancelling restores
 * it, so handlers may write each entry into the line at once. laden() fills the whole form from
 * the record and betraegeZeigen() the amounts; a handler changes the record first and then calls
 * one of them. While fRefresh is above 0 the fields are being filled, and handlers that check it
 * ignore the changes. References to master data go through TPositionsVerweis, which turns a typed
 * or chosen code into an ID in the line.
 */
#include "app/invoicing/FOPRechnungspositionD.h"

#include "app/invoicing/FArtikelSuche.h"
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/NettoMwstEingabe.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKonzernsachkonto.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/masterdata/FWarengruppe.h"
#include "app/structureeditors/FRichTextEditor.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "base/values/Validators.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/TypInfo.h"
#include "base/forms/Application.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtGui/QAction>
#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Read-only fields also give up their focus policy: tab and click pass them by, so
// betraegeZeigen(), which leaves out the focused field, keeps them up to date.
TMkNumericEdit* betragsFeld(QWidget* parent, const char* name, int laenge, bool nurLesen = false)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(2);
    e->SetSigned(true);
    e->setMaxLength(laenge);
    if (nurLesen) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// A field that already has the value is not written again, so its text and cursor stay as they
// are.
void zeige(TMkNumericEdit* e, Currency v)
{
    if (e->GetAsCurrency() != v)
        e->SetAsCurrency(v);
}

} // namespace

// Ties a code field and a read-only name to one ID of the line. The line is reached solely through
// lesen and schreiben, so the same class serves every reference. The form is the QObject parent
// and deletes the object with itself.
TPositionsVerweis::TPositionsVerweis(TFormBase* form, QFormLayout* layout, const char* name, const QString& caption,
                                     const TStammVerweis::TDef& def, int laenge, const QString& was, TLesen lesen, TSchreiben schreiben)
    : QObject(form), fForm(form), fDef(def), fWas(was), fLesen(std::move(lesen)), fSchreiben(std::move(schreiben))
{
    setObjectName(QString::fromLatin1(name) + QStringLiteral("Verweis"));
    auto* zeile = new QWidget(form);
    auto* h = new QHBoxLayout(zeile);
    h->setContentsMargins(0, 0, 0, 0);
    edit = new TMkSpeedEdit(zeile);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(laenge);
    // The width grows with the code length but is at least 70: a length of 5 gives 12 * 5 + 30 =
    // 90, a length of 12 gives 174.
    edit->setMaximumWidth(std::max(70, 12 * laenge + 30));
    StammGross(edit);
    beschreibung = new TMkEdit(zeile);
    beschreibung->setObjectName(QString::fromLatin1(name) + QStringLiteral("Bez"));
    beschreibung->setReadOnly(true);
    beschreibung->setFocusPolicy(Qt::NoFocus);
    h->addWidget(edit);
    h->addWidget(beschreibung, 1);
    label = new QLabel(caption, form);
    label->setBuddy(edit);
    layout->addRow(label, zeile);
    // These callbacks run at the time of the selection, so the key comes from what the field holds
    // then, trimmed and in upper case just as verlassen() does it.
    edit->onGetRecClass = [this](QObject*, TRecordClass& cls) { cls = fDef.recClass; };
    edit->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) { fDef.key(edit->text().trimmed().toUpper(), keyNo, key); };
    edit->onGetBrowseClass = [this](QObject*, TFormClass& cls) { cls = fDef.browse(); };
    // verlassen() throws on an unknown code. Guard takes the exception here, because Qt does not
    // support exceptions that travel through its event handling.
    edit->OnExit = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(fForm, [this] { verlassen(); }); });
    edit->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(fForm, [this] { waehlen(); }); });
}

// Reads the ID from the line and looks up code and name for it. ID 0 means no reference. If no
// record is found for an ID, both fields are blank but the line keeps the ID.
void TPositionsVerweis::Anzeigen()
{
    const int32_t id = fZeile ? fLesen(fZeile->GetRec()) : 0;
    std::unique_ptr<TRecord> rec = id != 0 ? StammRecordZuID(fDef.recClass, id, fDef.idName) : nullptr;
    edit->setText(rec ? fDef.code(rec.get()).trimmed() : QString());
    beschreibung->setText(rec ? fDef.name(rec.get()).trimmed() : QString());
    // This is the text verlassen() compares with. It is read back from the edit, so it is exactly
    // what the user sees, including a cut at the maximum length.
    fGezeigt = edit->text();
    edit->RememberText();
    edit->setModified(false);
}

// Stores the record's ID in the line; no record stores 0 and so clears the reference. The ID is
// read through the published property named in the definition, which lets one method serve all
// record classes.
void TPositionsVerweis::uebernehmen(TRecord* rec)
{
    const TPropInfo* pi = rec ? GetPublishedPropInfo(rec->ClassType(), QString::fromLatin1(fDef.idName)) : nullptr;
    const int32_t id = pi ? int32_t(GetOrdProp(TInstance(rec), pi)) : 0;
    // The old ID has to be compared before fSchreiben overwrites it. The callback runs in either
    // case and learns from the flag whether anything changed: choosing ID 7 where the line has 7
    // reports false.
    const bool geaendert = id != fLesen(fZeile->GetRec());
    fSchreiben(fZeile->GetRec(), id);
    abgewiesen = false;
    Anzeigen();
    if (nachAenderung)
        nachAenderung(geaendert);
}

// The typed code: an unchanged text keeps the record, an empty one clears it, an unknown one is
// refused by name and the field shows again what the line has.
void TPositionsVerweis::verlassen()
{
    // A disabled field, such as the delivery kind on a line that does not allow one, must not
    // change the line.
    if (!fZeile || !edit->isEnabled())
        return;
    const QString text = edit->text().trimmed().toUpper();
    // Both sides are compared in upper case, so typing ab1 over AB1 counts as unchanged and causes
    // no lookup.
    if (text == fGezeigt.toUpper())
        return;
    if (text.isEmpty()) {
        uebernehmen(nullptr);
        return;
    }
    std::unique_ptr<TRecord> r(fDef.recClass->Create());
    int8_t keyNo = 0;
    TKeyBuffer key {};
    fDef.key(text, keyNo, key);
    // A result of 0 means the record was found; every other result is treated as an unknown code.
    if (ReadSelectRecord(r.get(), keyNo, ShortenSelectKey(r->GetTable(), keyNo, key)) == 0) {
        uebernehmen(r.get());
        return;
    }
    if (leerBeiUnbekannt)
        uebernehmen(nullptr);
    else
        Anzeigen();
    // Set after the branch above, because uebernehmen() resets the flag. DoOk() reads it to learn
    // that the exit failed, since the exception itself ends in Guard.
    abgewiesen = true;
    throw EValidationViolation(QStringLiteral("%1 %2 existiert nicht!").arg(fWas, text));
}

void TPositionsVerweis::waehlen()
{
    if (!fZeile || !edit->isEnabled())
        return;
    // When nothing was chosen, the field goes back to the line's code, and text typed before the
    // selection is dropped.
    if (!edit->SelectRecord(srSelectCombo) || !edit->SelectedRecord()) {
        Anzeigen();
        return;
    }
    // uebernehmen() rewrites the edit and may run a callback that reloads the form. The copy stays
    // valid whatever the edit does with its own record meanwhile.
    std::unique_ptr<TRecord> kopie(edit->SelectedRecord()->CreateCopy());
    uebernehmen(kopie.get());
}

// The line belongs to the caller and must outlive the dialog. The editor may be null; DoOk() then
// skips refreshing it. The constructor builds the widgets, connects the handlers, takes the
// snapshot and loads last.
TfmOPRechnungspositionD::TfmOPRechnungspositionD(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile, QWidget* owner)
    : TFormBase(owner), fEditor(editor), fZeile(zeile)
{
    setObjectName(QStringLiteral("fmOPRechnungspositionD"));
    setWindowTitle(QStringLiteral("Rechnungsposition"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    auto* pos = new QHBoxLayout;
    lbPosition = new QLabel(this);
    lbPosition->setObjectName(QStringLiteral("lbPosition"));
    lbArtikelPosition = new QLabel(this);
    lbArtikelPosition->setObjectName(QStringLiteral("lbArtikelPosition"));
    pos->addWidget(lbPosition);
    pos->addWidget(new QLabel(QStringLiteral("Artikel-Position:"), this));
    pos->addWidget(lbArtikelPosition, 1);
    f->addRow(QStringLiteral("Position:"), pos);
    edArtikel = new TMkSpeedEdit(this);
    edArtikel->setObjectName(QStringLiteral("edArtikel"));
    edArtikel->setMaxLength(20);
    f->addRow(QStringLiteral("Artikel:"), edArtikel);
    edBezeichnung = new TMkEdit(this);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    edBezeichnung->setMaxLength(100);
    edBezeichnung2 = new TMkEdit(this);
    edBezeichnung2->setObjectName(QStringLiteral("edBezeichnung2"));
    edBezeichnung2->setMaxLength(100);
    f->addRow(QString(), edBezeichnung);
    f->addRow(QString(), edBezeichnung2);
    // Turns a pointer to an ID member into a matching reader and writer: with fWarengruppe_ID the
    // pair reads and sets r.fWarengruppe_ID and touches nothing else.
    const auto id = [](int32_t TEAOPBewegung::*feld) {
        return std::make_pair(TPositionsVerweis::TLesen([feld](const TEAOPBewegung& r) { return int32_t(r.*feld); }),
                              TPositionsVerweis::TSchreiben([feld](TEAOPBewegung& r, int32_t v) { r.*feld = v; }));
    };
    // Each call appends a row to the form, so the order of the calls is the order on screen. The
    // line is set right away, because without one the field shows blank and ignores input.
    const auto verweis = [&](const char* name, const char* caption, const TStammVerweis::TDef& def, int laenge, const char* was,
                             int32_t TEAOPBewegung::*feld) {
        auto [lesen, schreiben] = id(feld);
        auto* v = new TPositionsVerweis(this, f, name, QString::fromUtf8(caption), def, laenge, QString::fromUtf8(was), lesen, schreiben);
        v->SetZeile(fZeile);
        return v;
    };
    // Customer documents offer the customers' goods groups, vendor documents the vendors'.
    const int kontoart = fZeile->GetParent().GetRec().LKontoart_Nr() == kaLieferantenkonto ? 1 : 0;
    edWarengruppe = verweis("edWarengruppe", "Warengruppe:", WarengruppeVerweis(kontoart), 5, "Die Warengruppe",
                            &TEAOPBewegung::fWarengruppe_ID);
    // Number and name of the account come from two different records, see laden(), so this field
    // has its own handlers instead of a TPositionsVerweis.
    edSachkonto = new TMkEdit(this);
    edSachkonto->setObjectName(QStringLiteral("edSachkonto"));
    edSachkonto->setMaxLength(20);
    edSachkontoBez = new TMkEdit(this);
    edSachkontoBez->setObjectName(QStringLiteral("edSachkontoBez"));
    edSachkontoBez->setReadOnly(true);
    edSachkontoBez->setFocusPolicy(Qt::NoFocus);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(edSachkonto);
        h->addWidget(edSachkontoBez, 1);
        f->addRow(QStringLiteral("Sachkonto:"), h);
    }
    edLieferart = verweis("edLieferart", "Lieferart:", LieferartVerweis(), 12, "Die Lieferart", &TEAOPBewegung::fLieferart_ID);
    edProfitcenter = verweis("edProfitcenter", "Profitcenter:",
                             KoreCodeVerweis<TBaseProfitcenter>([] { return TFormClass::Of<TfmProfitcenterB>(); }), 12,
                             "Das Profitcenter", &TEAOPBewegung::fProfitcenter_ID);
    edKostenstelle = verweis("edKostenstelle", "Kostenstelle:",
                             KoreCodeVerweis<TBaseKostenstelle>([] { return TFormClass::Of<TfmKostenstelleB>(); }), 12,
                             "Die Kostenstelle", &TEAOPBewegung::fKostenstelle_ID);
    edKostentraeger = verweis("edKostentraeger", "Kostenträger:",
                              KoreCodeVerweis<TBaseKostentraeger>([] { return TFormClass::Of<TfmKostentraegerB>(); }), 12,
                              "Der Kostenträger", &TEAOPBewegung::fKostentraeger_ID);
    edKostenart = verweis("edKostenart", "Kostenart:", KoreCodeVerweis<TBaseKostenart>([] { return TFormClass::Of<TfmKostenartB>(); }),
                          12, "Die Kostenart", &TEAOPBewegung::fKostenart_ID);
    // The goods group's partner account follows a changed group (the Part's rule: an unknown
    // number leaves the line without group).
    edWarengruppe->leerBeiUnbekannt = true;
    // Entering the same group again leaves the account alone, so one typed by hand survives.
    edWarengruppe->nachAenderung = [this](bool geaendert) {
        if (geaendert)
            standardSachkonto();
    };
    // The line's delivery kind decides its VAT handling: it is classified again.
    edLieferart->nachAenderung = [this](bool geaendert) {
        if (!geaendert)
            return;
        // Classify first, then show: betraegeZeigen() asks the line again whether VAT is allowed.
        fZeile->InitLieferart(false);
        betraegeZeigen();
    };
    edPreisPro = betragsFeld(this, "edPreisPro", 10);
    f->addRow(QStringLiteral("Preis Pro"), edPreisPro);
    edNetto = betragsFeld(this, "edNetto", 16);
    edMwstProzent = betragsFeld(this, "edMwstProzent", 16);
    edMwst = betragsFeld(this, "edMwst", 16);
    edBrutto = betragsFeld(this, "edBrutto", 16);
    f->addRow(QStringLiteral("Netto:"), edNetto);
    f->addRow(QStringLiteral("MwSt Prozent:"), edMwstProzent);
    f->addRow(QStringLiteral("MwSt:"), edMwst);
    f->addRow(QStringLiteral("Brutto:"), edBrutto);
    edMenge = betragsFeld(this, "edMenge", 10);
    f->addRow(QStringLiteral("Menge:"), edMenge);
    edRabatt = betragsFeld(this, "edRabatt", 5);
    f->addRow(QStringLiteral("Rabatt:"), edRabatt);
    auto* gesamt = new QHBoxLayout;
    edNettoGesamt = betragsFeld(this, "edNettoGesamt", 16, true);
    edMwstGesamt = betragsFeld(this, "edMwstGesamt", 16, true);
    edBruttoGesamt = betragsFeld(this, "edBruttoGesamt", 16, true);
    for (QWidget* w : {edNettoGesamt, edMwstGesamt, edBruttoGesamt})
        gesamt->addWidget(w);
    f->addRow(QStringLiteral("Gesamt:"), gesamt);
    cbZusatztextAusStamm = new QCheckBox(QStringLiteral("Zusatztext aus Artikelstamm"), this);
    cbZusatztextAusStamm->setObjectName(QStringLiteral("cbZusatztextAusStamm"));
    // The box only displays the line's flag, which zusatztextZeigen() sets; the user cannot switch
    // it.
    cbZusatztextAusStamm->setEnabled(false);
    nbZusatztext = new QPushButton(QStringLiteral("Zusatztext"), this);
    nbZusatztext->setObjectName(QStringLiteral("nbZusatztext"));
    lbArtikeltext = new QLabel(this);
    lbArtikeltext->setObjectName(QStringLiteral("lbArtikeltext"));
    // A click takes the article's text.
    lbArtikeltext->installEventFilter(this);
    lbZusatztext = new QLabel(this);
    lbZusatztext->setObjectName(QStringLiteral("lbZusatztext"));
    auto* text = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> {cbZusatztextAusStamm, nbZusatztext, lbZusatztext, lbArtikeltext})
        text->addWidget(w);
    text->addStretch(1);
    f->addRow(QString(), text);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    v->addLayout(knoepfe);
    // Each call links two neighbours, so the chain has to run without a gap. A new field in the
    // middle needs a link from its predecessor and one to its successor.
    setTabOrder(edArtikel, edBezeichnung);
    setTabOrder(edBezeichnung, edBezeichnung2);
    setTabOrder(edBezeichnung2, edWarengruppe->edit);
    setTabOrder(edWarengruppe->edit, edSachkonto);
    setTabOrder(edSachkonto, edLieferart->edit);
    setTabOrder(edLieferart->edit, edProfitcenter->edit);
    setTabOrder(edProfitcenter->edit, edKostenstelle->edit);
    setTabOrder(edKostenstelle->edit, edKostentraeger->edit);
    setTabOrder(edKostentraeger->edit, edKostenart->edit);
    setTabOrder(edKostenart->edit, edPreisPro);
    setTabOrder(edPreisPro, edNetto);
    setTabOrder(edNetto, edMwstProzent);
    setTabOrder(edMwstProzent, edMwst);
    setTabOrder(edMwst, edBrutto);
    setTabOrder(edBrutto, edMenge);
    setTabOrder(edMenge, edRabatt);
    setTabOrder(edRabatt, nbZusatztext);
    connect(nbZusatztext, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { zusatztextBearbeiten(); }); });

    // The buttons below only trigger these actions, so F12 and a click both end in DoOk(), Escape
    // and a click both in DoCancel().
    auto* ok = new QAction(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("miOK"));
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    ok->setShortcutContext(Qt::WindowShortcut);
    addAction(ok);
    auto* abbrechen = new QAction(QStringLiteral("&Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    abbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(abbrechen);
    connect(ok, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { DoOk(); }); });
    connect(abbrechen, &QAction::triggered, this, [this] { DoCancel(); });
    connect(nbOK, &QPushButton::clicked, ok, &QAction::trigger);
    connect(nbAbbrechen, &QPushButton::clicked, abbrechen, &QAction::trigger);

    // The helper gets all four amount fields before InitEvents() is called; the destructor undoes
    // that call.
    fEingabe = new TNettoMwstEingabe(this);
    fEingabe->SetedNetto(edNetto);
    fEingabe->SetedMwstProzent(edMwstProzent);
    fEingabe->SetedMwst(edMwst);
    fEingabe->SetedBrutto(edBrutto);
    // The line takes the amounts over from its net/VAT manager, the object that betraegeZeigen()
    // hands to the helper. The check on fRefresh keeps a mere display from being written back as
    // an entry.
    fEingabe->OnBetragChanged = [this](TNettoMwstEingabe*) {
        if (fRefresh > 0)
            return;
        fZeile->RestoreFromNettoMwstMgr();
        betraegeZeigen();
    };
    fEingabe->InitEvents();
    using Setzer = void (*)(TEAOPBewegung&, Currency);
    // textEdited fires for typing but not for text set by code. Quantity, discount and price unit
    // thus reach the record with each keystroke, and the totals follow while the user types.
    const auto zahl = [this](TMkNumericEdit* e, Setzer setzen) {
        connect(e, &QLineEdit::textEdited, this, [this, e, setzen] {
            if (fRefresh > 0)
                return;
            setzen(fZeile->GetRec(), e->GetAsCurrency());
            betraegeZeigen();
        });
    };
    zahl(edMenge, [](TEAOPBewegung& r, Currency v) { r.fMenge = v; });
    zahl(edRabatt, [](TEAOPBewegung& r, Currency v) { r.fRabatt = v; });
    zahl(edPreisPro, [](TEAOPBewegung& r, Currency v) { r.fPreisPro = v; });
    // Article numbers are kept in upper case.
    connect(edArtikel, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText() moves the cursor to the end. Typing x after AB in ABC would send it from
            // position 3 to 4, so the position is kept and set again.
            const int c = edArtikel->cursorPosition();
            edArtikel->setText(t.toUpper());
            edArtikel->setCursorPosition(c);
        }
    });
    fArtSel = new TArtikelselector(this);
    fArtSel->SetedArtikel(edArtikel);
    fArtSel->onChanged = [this](TStammselector*) {
        // laden() hands an article to the selector itself. Without the check on fRefresh a report
        // of that would start artikelGewaehlt(), which calls laden() again.
        if (fRefresh == 0 && !edArtikel->isReadOnly())
            TApplication::Instance().Guard(this, [this] { artikelGewaehlt(); });
    };
    connect(edSachkonto, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { sachkontoVerlassen(); }); });
    // Designations are stored when the field is left or Enter is pressed, not with each keystroke;
    // DoOk() stores them once more.
    connect(edBezeichnung, &QLineEdit::editingFinished, this, [this] { fZeile->GetRec().SArtikel_Bez(edBezeichnung->text()); });
    connect(edBezeichnung2, &QLineEdit::editingFinished, this, [this] { fZeile->GetRec().SArtikel_Bez_2(edBezeichnung2->text()); });
    // The line as it was when the dialog opened: cancel returns to it.
    // The snapshot holds the rounding differences a keystroke left to spread.
    fZeile->GetParent().RundungsdiffAktualisieren();
    // Slot 1 is also the one DoCancel() and RechnungspositionBearbeiten() restore. It has to be
    // filled before laden(), after which user input can change the line.
    fZeile->MakeSnapshot(1);
    laden();
    resize(460, 420);
}

// The helper is detached here while the edits still exist; as child widgets they are deleted only
// after this body has run.
TfmOPRechnungspositionD::~TfmOPRechnungspositionD()
{
    fEingabe->UninitEvents();
}

// Shows the record and discards whatever the fields hold, so callers must store an entry in the
// line before they call it.
void TfmOPRechnungspositionD::laden()
{
    ++fRefresh;
    TEAOPBewegung& r = fZeile->GetRec();
    lbPosition->setText(QString::number(r.fPosIndex));
    lbArtikelPosition->setText(r.fRechnungsPos == 0 ? QString() : QString::number(r.fRechnungsPos));
    QString nr;
    TArtikel a;
    if (r.fArtikel_ID != 0) {
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(r.fArtikel_ID);
        a.GetPB()->Curr();
        // An article that cannot be read leaves the number blank and the selector empty, but
        // fArtikel_ID in the line is not touched.
        if (a.GetPB()->status() == 0)
            nr = a.LNummer().trimmed();
    }
    fArtSel->SetArtikel(nr.isEmpty() ? nullptr : &a);
    edArtikel->setText(nr);
    edArtikel->RememberText();
    // The number shown becomes the baseline for artikelGewaehlt(): selecting the same article
    // again then does not overwrite a price or designation changed by hand.
    fArtikelEintritt = nr;
    QString ktonr, ktoname;
    if (r.fHauptkonto_ID != 0) {
        TBaseKonto k;
        k.SetKeyKonto_ID(r.fHauptkonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            ktonr = k.LKtonr().trimmed();
    }
    // The account is resolved in two steps: its ID gives the number, and the number gives the
    // name. If the second lookup fails, the number is still shown, with an empty name.
    if (!ktonr.isEmpty()) {
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyKontonummer(ktonr);
        sk.GetPB()->Curr();
        if (sk.GetPB()->status() == 0)
            ktoname = sk.LBezeichnung().trimmed();
    }
    edSachkonto->setText(ktonr);
    edSachkontoBez->setText(ktoname);
    edBezeichnung->setText(r.LArtikel_Bez().trimmed());
    edBezeichnung2->setText(r.LArtikel_Bez_2().trimmed());
    // Vendor lines carry a goods group, no article designation.
    const bool kunde = fZeile->GetParent().GetRec().LKontoart_Nr() == kaKundenkonto;
    edBezeichnung->setReadOnly(!kunde);
    edBezeichnung2->setReadOnly(!kunde);
    edArtikel->setReadOnly(!kunde);
    // A read-only field would still accept the focus, so for lines without an article the policy
    // is taken away as well.
    edArtikel->setFocusPolicy(kunde ? Qt::StrongFocus : Qt::NoFocus);
    verweiseZeigen();
    // The counter must drop first, because betraegeZeigen() returns at once while it is above 0.
    --fRefresh;
    betraegeZeigen();
    zusatztextZeigen();
}

void TfmOPRechnungspositionD::verweiseZeigen()
{
    for (TPositionsVerweis* v : {edWarengruppe, edLieferart, edProfitcenter, edKostenstelle, edKostentraeger, edKostenart})
        v->Anzeigen();
    // Disabling does more than grey out the field: verlassen() and waehlen() also return early for
    // it.
    edLieferart->edit->setEnabled(fZeile->GetLieferartErlaubt());
}

// Rich text may consist of formatting codes alone, so it is reduced to plain text and trimmed
// before it counts as present. One label tells about the article's text, the other about the
// line's; the latter is hidden when the line uses the article's text.
void TfmOPRechnungspositionD::zusatztextZeigen()
{
    TEAOPBewegung& r = fZeile->GetRec();
    const auto anzeigen = [](QLabel* l, bool vorhanden) {
        QFont f = l->font();
        f.setBold(vorhanden);
        l->setFont(f);
        l->setText(vorhanden ? QStringLiteral("Zusatztext vorhanden") : QStringLiteral("Kein Zusatztext"));
    };
    if (r.fArtikel_ID != 0)
        anzeigen(lbArtikeltext, !RTFToPlain(StrToAnsi(fZeile->GetParent().ArtikelZusatzText(r.fArtikel_ID))).trimmed().isEmpty());
    else
        lbArtikeltext->clear();
    anzeigen(lbZusatztext, !RTFToPlain(StrToAnsi(r.LZusatzText())).trimmed().isEmpty());
    lbZusatztext->setVisible(!r.fZusatztextAusStamm);
    cbZusatztextAusStamm->setChecked(r.fZusatztextAusStamm);
}

void TfmOPRechnungspositionD::zusatztextBearbeiten()
{
    // The editor works on a byte copy, so leaving it without accepting keeps the line's text.
    QByteArray text = StrToAnsi(fZeile->GetRec().LZusatzText());
    if (!RichTextBearbeiten(this, text, QStringLiteral("Text Editor")))
        return;
    fZeile->GetRec().SZusatzText(AnsiToStr(text));
    zusatztextZeigen();
}

// QLabel has no click signal, so the mouse release on the label is caught here. It counts only if
// the line has an article; other events go on to the base class.
bool TfmOPRechnungspositionD::eventFilter(QObject* o, QEvent* e)
{
    if (o == lbArtikeltext && e->type() == QEvent::MouseButtonRelease && fZeile->GetRec().fArtikel_ID != 0) {
        fZeile->GetDefaultZusatzTextAusArtikelstamm(true);
        zusatztextZeigen();
        return true;
    }
    return TFormBase::eventFilter(o, e);
}

// The article the selector reports: a known one becomes the line's article, none leaves the line
// without. Only a changed number reloads price, designation, goods group, account and text.
void TfmOPRechnungspositionD::artikelGewaehlt()
{
    TEAOPBewegung& r = fZeile->GetRec();
    TArtikel* a = fArtSel->Artikel();
    const QString text = a ? a->LNummer().trimmed().toUpper() : QString();
    // The ID is stored before the calls below, which have the line fetch its defaults from its
    // article.
    r.fArtikel_ID = a ? a->fID : 0;
    if (text != fArtikelEintritt) {
        fArtikelEintritt = text;
        if (a) {
            fZeile->GetPreisFromArtikel();
            fZeile->GetBezeichnungFromArtikel();
            // An article without a goods group leaves the line's group and account as they were.
            if (a->fWarengruppe_ID != 0) {
                r.fWarengruppe_ID = a->fWarengruppe_ID;
                // This can run laden(), which gives the selector a new article, so the pointer a
                // is not used after this call.
                standardSachkonto();
            }
            fZeile->GetDefaultZusatzTextAusArtikelstamm(false);
        }
    }
    laden();
}

// The GL account typed: the line's delivery kind follows, and with it whether VAT is entered.
void TfmOPRechnungspositionD::sachkontoVerlassen()
{
    if (fRefresh > 0)
        return;
    const QString text = edSachkonto->text().trimmed();
    TEAOPBewegung& r = fZeile->GetRec();
    int32_t id = 0;
    if (!text.isEmpty()) {
        TBaseKonto k;
        k.SetKeyKtonr(text);
        k.GetPB()->Curr();
        // Finding the number is not enough: a customer's or vendor's account with that number is
        // refused too, because only a GL account may stand here.
        if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != kaSachkonto) {
            // The line keeps its account, and the field shows it again.
            laden();
            throw EValidationViolation(QStringLiteral("Das Sachkonto %1 existiert nicht!").arg(text));
        }
        id = k.fID;
    }
    // Passing through the field unedited ends here. Otherwise each pass would set the delivery
    // kind and cost assignments again, over what the user had chosen.
    if (id == r.fHauptkonto_ID)
        return;
    r.fHauptkonto_ID = id;
    sachkontoGewaehlt();
}

// Draws the consequences of a new account, which the caller must have stored in the line already.
// A cleared account (0) keeps the delivery kind. The closing laden() shows all of it.
void TfmOPRechnungspositionD::sachkontoGewaehlt()
{
    if (fZeile->GetRec().fHauptkonto_ID != 0)
        fZeile->InitLieferart(false);
    // Each assignment the account's single cost distribution names; the others stay.
    fZeile->GetDefaultKostenstelle();
    fZeile->GetDefaultKostenart();
    fZeile->GetDefaultKostentraeger();
    fZeile->GetDefaultProfitcenter();
    laden();
}

// Expects the new goods group in the line. The follow-up steps run whenever the line has an
// account afterwards, even if it is the same as before; without one nothing more happens.
void TfmOPRechnungspositionD::standardSachkonto()
{
    fZeile->InitDefaultSachkonto();
    if (fZeile->GetRec().fHauptkonto_ID != 0)
        sachkontoGewaehlt();
}

void TfmOPRechnungspositionD::betraegeZeigen()
{
    if (fRefresh > 0)
        return;
    ++fRefresh;
    // Account and delivery kind can change both answers, so they are asked for on every call and
    // passed on before Refresh() redraws the four fields.
    fEingabe->SetNettoMwstTauschen(fZeile->GetIstZahllastbuchung() || fZeile->GetIstEUstbuchung());
    fEingabe->SetMwstErlaubt(fZeile->GetMwstErlaubt());
    fEingabe->SetNettoMwstMgr(&fZeile->GetNettoMwstMgr());
    fEingabe->Refresh();
    const TEAOPBewegung& r = fZeile->GetRec();
    // The field being typed in is left out: rewriting it would reformat a half-typed number and
    // move the cursor.
    QWidget* fokus = focusWidget();
    const auto setze = [fokus](TMkNumericEdit* e, Currency v) {
        if (e != fokus)
            zeige(e, v);
    };
    setze(edNettoGesamt, fZeile->GetNetto_Gesamt());
    setze(edBruttoGesamt, fZeile->GetBrutto_Gesamt());
    setze(edMwstGesamt, fZeile->GetMwst_Gesamt());
    setze(edMenge, Currency(r.fMenge));
    setze(edRabatt, Currency(r.fRabatt));
    setze(edPreisPro, Currency(r.fPreisPro));
    --fRefresh;
}

// F12 leaves the focus in the edited field, so it is moved to the button first to make the exit
// handlers run. A refused code does not arrive here as an exception, only as the abgewiesen flag.
void TfmOPRechnungspositionD::DoOk()
{
    // Leaving the field stores a designation typed last.
    if (nbOK->isEnabled())
        nbOK->setFocus();
    // A code the exit refused stays to be corrected; its message was shown.
    for (TPositionsVerweis* v : {edWarengruppe, edLieferart, edProfitcenter, edKostenstelle, edKostentraeger, edKostenart})
        if (v->abgewiesen) {
            // The flag is used up here. A second OK goes through with the line's previous code if
            // the field is not touched again.
            v->abgewiesen = false;
            v->edit->setFocus();
            return;
        }
    // Needed if the button was disabled: the focus did not move then, and no exit handler stored
    // the text.
    fZeile->GetRec().SArtikel_Bez(edBezeichnung->text());
    fZeile->GetRec().SArtikel_Bez_2(edBezeichnung2->text());
    // The rounding difference belongs to the whole document, so it is brought up to date after the
    // last change to the line and before the editor redraws.
    fZeile->GetParent().UpdateMwstRundungsdiff();
    // Refreshed while the focus is still here, so no row field is skipped as being typed in.
    if (fEditor)
        fEditor->ZeileGeaendert(nullptr, false);
    fBeendet = true;
    SetModalResult(mrOk);
}

// The restored line changes the document's sums again, so the rounding difference is updated after
// the snapshot, not before.
void TfmOPRechnungspositionD::DoCancel()
{
    fZeile->RestoreSnapshot(1);
    fZeile->GetParent().UpdateMwstRundungsdiff();
    fBeendet = true;
    SetModalResult(mrCancel);
}

// Returns true only after OK, with the entries already in the line. In all other cases the line is
// back to its state at opening. The caller keeps ownership of the line.
bool RechnungspositionBearbeiten(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile)
{
    TfmOPRechnungspositionD dlg(editor, zeile, Application().MainForm());
    dlg.SetTopLeftCenteredToMainForm();
    const bool ok = dlg.ShowModal() == mrOk;
    // Beendet() tells the ways of closing apart: after DoCancel() the snapshot is already restored
    // and is not applied a second time.
    if (!ok && !dlg.Beendet()) {
        // Closed by the window's own close button: as cancel.
        zeile->RestoreSnapshot(1);
        zeile->GetParent().UpdateMwstRundungsdiff();
    }
    return ok;
}
