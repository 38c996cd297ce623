/*
 * Edits one selection of an evaluation, either as a whole evaluation on the first page or as a
 * compilation with a column definition on the second. The same dialog serves the quick print,
 * which hides the first page, adds a year and dates, and hands the result to a callback instead of
 * closing. Input goes into the working copy fArbeit: a typed code is resolved to a record ID by
 * the matching handler, and anzeigen then writes the found record back into the edits. OK checks
 * the working copy and copies it to fItm. The counter fLaden holds back the handlers while the
 * code itself fills or switches controls.
 */
#include "app/bwa/FEAGldBerichtZeileD.h"

#include "app/bwa/BuchungsjahrWahl.h"
#include "app/bwa/FEAGldAuswSpalteD.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "base/controls/CCtrls.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// The list ID a print form must carry to be found by EAGldDruckformularZuCode.
constexpr int16_t kListeAuswertung = 108;

// The record of a table by its ID; none for 0 or a missing one.
template <class R>
std::unique_ptr<R> zuID(int32_t id)
{
    // ID 0 stands for "none" in the selection, so it is answered without a lookup.
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    // The caller owns the record; a null result is the one sign that it was not found.
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

std::unique_ptr<TEAGldAuswertung> auswertungZuID(int32_t id) { return zuID<TEAGldAuswertung>(id); }

// Surrounding blanks are ignored, and text that is not a whole number gives 0: " 12 " becomes 12,
// while "1x" and an empty text become 0.
int32_t codeVon(const QString& text)
{
    bool zahl = false;
    const int c = text.trimmed().toInt(&zahl);
    return zahl ? c : 0;
}

} // namespace

// Searches the forms one by one and stops at the first match. The description is written just on a
// hit, so the caller's string stays unchanged when 0 is returned; bez may be null.
int32_t EAGldDruckformularZuCode(int32_t code, QString* bez)
{
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fListen_ID == kListeAuswertung && f.fCode == code) {
            if (bez)
                *bez = f.LVariante().trimmed();
            return f.fID;
        }
    return 0;
}

// One function object shared by all dialogs, returned by reference so that it can be assigned. It
// starts empty, and calling an empty std::function throws, so test it first.
std::function<void(const QString&)>& TfmEAGldBerichtZeileD::NichtVerfuegbar()
{
    static std::function<void(const QString&)> f;
    return f;
}

TfmEAGldBerichtZeileD::TfmEAGldBerichtZeileD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmEAGldBerichtZeileD"));
    SetCaption(QStringLiteral("Bericht Zeile"));
    auto* vl = new QVBoxLayout(this);
    pcSeiten = new QTabWidget(this);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    vl->addWidget(pcSeiten);

    // Builds one row of edit, optional "..." button and label. The widget pointers are passed by
    // reference, so the members are set here; a null b gives a row without a button, as for the
    // print form. The button takes no focus, so clicking it doesn't move the focus out of the
    // edit.
    const auto feld = [&](QWidget* seite, QFormLayout* f, const QString& caption, QLineEdit*& e, const char* name, QPushButton** b,
                          const char* bname) {
        e = new QLineEdit(seite);
        e->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        if (b) {
            *b = new QPushButton(QStringLiteral("..."), seite);
            (*b)->setObjectName(QString::fromLatin1(bname));
            (*b)->setFocusPolicy(Qt::NoFocus);
            h->addWidget(*b);
        }
        auto* l = new QLabel(caption, seite);
        l->setBuddy(e);
        f->addRow(l, h);
    };
    // Adds an empty label under an edit for the description of the record found; anzeigen fills
    // it.
    const auto text = [&](QWidget* seite, QFormLayout* f, QLabel*& l, const char* name) {
        l = new QLabel(seite);
        l->setObjectName(QString::fromLatin1(name));
        f->addRow(QString(), l);
    };

    auto* tsAuswertung = new QWidget(pcSeiten);
    tsAuswertung->setObjectName(QStringLiteral("tsAuswertung"));
    auto* fa = new QFormLayout(tsAuswertung);
    feld(tsAuswertung, fa, QStringLiteral("Auswertung:"), edAuswertung, "edAuswertung", &nbAuswertung, "nbAuswertung");
    text(tsAuswertung, fa, edAuswertungBez, "edAuswertungBez");
    text(tsAuswertung, fa, edAuswertungGld, "edAuswertungGld");
    pcSeiten->addTab(tsAuswertung, QStringLiteral("Auswahl"));

    auto* tsSpalten = new QWidget(pcSeiten);
    tsSpalten->setObjectName(QStringLiteral("tsSpalten"));
    auto* fs = new QFormLayout(tsSpalten);
    feld(tsSpalten, fs, QStringLiteral("Spaltendefinition:"), edSpalten, "edSpalten", &nbSpalten, "nbSpalten");
    text(tsSpalten, fs, lbSpalten, "lbSpalten");
    feld(tsSpalten, fs, QStringLiteral("Formularlayout:"), edZusammenstellung, "edZusammenstellung", &nbZusammenstellung, "nbZusammenstellung");
    text(tsSpalten, fs, lbZusammenstellung, "lbZusammenstellung");
    feld(tsSpalten, fs, QStringLiteral("Druckformular:"), edDruckformular, "edDruckformular", nullptr, nullptr);
    text(tsSpalten, fs, lbDruckformular, "lbDruckformular");
    cbFilterAktiv = new QCheckBox(QStringLiteral("Filter aktiv"), tsSpalten);
    cbFilterAktiv->setObjectName(QStringLiteral("cbFilterAktiv"));
    fs->addRow(QString(), cbFilterAktiv);
    pcSeiten->addTab(tsSpalten, QStringLiteral("manuelle Zusammenstellung"));

    pnQuickPrint = new QWidget(this);
    pnQuickPrint->setObjectName(QStringLiteral("pnQuickPrint"));
    auto* fq = new QFormLayout(pnQuickPrint);
    feld(pnQuickPrint, fq, QStringLiteral("Buchungsjahr:"), edBuchungsjahr, "edBuchungsjahr", &nbBuchungsjahr, "nbBuchungsjahr");
    // The year is chosen in its list only.
    edBuchungsjahr->setReadOnly(true);
    const auto datum = [&](const QString& caption, TDateEdit*& e, const char* name) {
        e = new TDateEdit(pnQuickPrint);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(caption, pnQuickPrint);
        l->setBuddy(e);
        fq->addRow(l, e);
    };
    datum(QStringLiteral("Datum von:"), edVonDatum, "edVonDatum");
    datum(QStringLiteral("Datum bis:"), edBisDatum, "edBisDatum");
    cbVonDatum = new QCheckBox(QStringLiteral("Von-Monat änderbar"), pnQuickPrint);
    cbVonDatum->setObjectName(QStringLiteral("cbVonDatum"));
    fq->addRow(QString(), cbVonDatum);
    // The box starts unticked and toggled fires just on a change, so the disabled state has to be
    // set by hand to match.
    edVonDatum->setEnabled(false);
    connect(cbVonDatum, &QCheckBox::toggled, edVonDatum, &QWidget::setEnabled);
    vl->addWidget(pnQuickPrint);
    // Stays hidden until SetQuickPrint turns a mode on.
    pnQuickPrint->hide();

    pnKst = new QWidget(this);
    pnKst->setObjectName(QStringLiteral("pnKst"));
    auto* vk = new QVBoxLayout(pnKst);
    cbKstVonBis = new QCheckBox(QStringLiteral("von/bis Auswahl"), pnKst);
    cbKstVonBis->setObjectName(QStringLiteral("cbKstVonBis"));
    vk->addWidget(cbKstVonBis);
    pnKstGld = new QWidget(pnKst);
    pnKstGld->setObjectName(QStringLiteral("pnKstGld"));
    auto* gg = new QGridLayout(pnKstGld);
    gg->setContentsMargins(0, 0, 0, 0);
    edKstRoot = new QLineEdit(pnKstGld);
    edKstRoot->setObjectName(QStringLiteral("edKstRoot"));
    nbKstRoot = new QPushButton(QStringLiteral("..."), pnKstGld);
    nbKstRoot->setObjectName(QStringLiteral("nbKstRoot"));
    nbKstRoot->setFocusPolicy(Qt::NoFocus);
    lbKstRoot = new QLabel(pnKstGld);
    lbKstRoot->setObjectName(QStringLiteral("lbKstRoot"));
    auto* lKst = new QLabel(QStringLiteral("Kst.:"), pnKstGld);
    lKst->setBuddy(edKstRoot);
    gg->addWidget(lKst, 0, 0);
    gg->addWidget(edKstRoot, 0, 1);
    gg->addWidget(nbKstRoot, 0, 2);
    gg->addWidget(lbKstRoot, 0, 3);
    edSubKst = new QLineEdit(pnKstGld);
    edSubKst->setObjectName(QStringLiteral("edSubKst"));
    edSubKst->setReadOnly(true);
    nbSubKst = new QPushButton(QStringLiteral("..."), pnKstGld);
    nbSubKst->setObjectName(QStringLiteral("nbSubKst"));
    nbSubKst->setFocusPolicy(Qt::NoFocus);
    gg->addWidget(edSubKst, 1, 1, 1, 3);
    gg->addWidget(nbSubKst, 1, 4);
    tbKstLevel = new QSlider(Qt::Horizontal, pnKstGld);
    tbKstLevel->setObjectName(QStringLiteral("tbKstLevel"));
    tbKstLevel->setRange(-1, 10);
    lbKstLevel = new QLabel(pnKstGld);
    lbKstLevel->setObjectName(QStringLiteral("lbKstLevel"));
    gg->addWidget(tbKstLevel, 2, 1);
    gg->addWidget(lbKstLevel, 2, 2, 1, 3);
    vk->addWidget(pnKstGld);
    pnKstVonBis = new QWidget(pnKst);
    pnKstVonBis->setObjectName(QStringLiteral("pnKstVonBis"));
    auto* gv = new QGridLayout(pnKstVonBis);
    gv->setContentsMargins(0, 0, 0, 0);
    // One row of the cost centre range. A typed code and one picked from the list both end in
    // kstCodeSuchen, so they are checked and described the same way. The lambda copies the pointer
    // e, which is needed because the reference parameter is gone when the signal fires.
    const auto kstCode = [&](int zeile, const QString& caption, QLineEdit*& e, const char* name, QLabel*& l, const char* lname) {
        e = new TMkSpeedEdit(pnKstVonBis);
        e->setObjectName(QString::fromLatin1(name));
        l = new QLabel(pnKstVonBis);
        l->setObjectName(QString::fromLatin1(lname));
        auto* c = new QLabel(caption, pnKstVonBis);
        c->setBuddy(e);
        gv->addWidget(c, zeile, 0);
        gv->addWidget(e, zeile, 1);
        gv->addWidget(l, zeile, 2);
        EAGldGrossSchreiben(e);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { kstCodeSuchen(e); });
        EAGldKostenstellenAuswahl(this, e, [this](QLineEdit* gewaehlt) { kstCodeSuchen(gewaehlt); });
    };
    kstCode(0, QStringLiteral("Von:"), edKstVon, "edKstVon", lbKstVon, "lbKstVon");
    kstCode(1, QStringLiteral("Bis:"), edKstBis, "edKstBis", lbKstBis, "lbKstBis");
    cbKstEinzeln = new QCheckBox(QStringLiteral("einzeln"), pnKstVonBis);
    cbKstEinzeln->setObjectName(QStringLiteral("cbKstEinzeln"));
    gv->addWidget(cbKstEinzeln, 0, 3);
    vk->addWidget(pnKstVonBis);
    // Matches the unticked range box; from then on its toggled handler shows one of the two panels
    // and hides the other.
    pnKstVonBis->hide();
    vl->addWidget(pnKst);
    pnKst->hide();
    connect(cbKstVonBis, &QCheckBox::toggled, this, [this](bool an) {
        // A range is asked for its single cost centres first.
        if (an)
            cbKstEinzeln->setChecked(true);
        pnKstGld->setVisible(!an);
        pnKstVonBis->setVisible(an);
    });
    // The slider writes straight into fKst, so the level needs no extra step on OK.
    connect(tbKstLevel, &QSlider::valueChanged, this, [this](int v) {
        fKst.fExtKstDatenLevel = v;
        lbKstLevel->setText(EAGldKstLevelText(v));
    });
    connect(edKstRoot, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { kstRootGeaendert(); }); });
    ConnectGuarded(nbKstRoot, &QPushButton::clicked, [this] {
        // A result of 0 means nothing was chosen and leaves the present root in place.
        if (const int32_t root = EAGldSummenRootWaehlen(this, gtSuKst, fKst.fExtKstGliederung_ID)) {
            EAGldSummenRootSetzen(fKst.fExtKstGliederung_ID, root);
            kstAnzeigen();
        }
    });
    ConnectGuarded(nbSubKst, &QPushButton::clicked, [this] {
        if (TfmEAGldAuswSpalteD::SubSelectGld(edSubKst, gtSuKst, fKst))
            kstAnzeigen();
    });
    // Comes after the widgets and connections above, because it fills the root, sub-selection and
    // level controls from fKst.
    kstAnzeigen();

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbExport = new QPushButton(QStringLiteral("Export"), this);
    nbExport->setObjectName(QStringLiteral("nbExport"));
    nbExport->hide();
    knoepfe->addWidget(nbExport);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    vl->addLayout(knoepfe);

    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { nbExportClick(); });
    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] { nbBuchungsjahrClick(); });
    // Leaves without touching fItm, so the caller still finds the selection it passed in.
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbAuswertung, &QPushButton::clicked, [this] { nbAuswertungClick(); });
    ConnectGuarded(nbSpalten, &QPushButton::clicked, [this] { nbSpaltenClick(); });
    ConnectGuarded(nbZusammenstellung, &QPushButton::clicked, [this] { nbZusammenstellungClick(); });
    connect(edAuswertung, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { AuswertungGeaendert(); }); });
    connect(edSpalten, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { SpaltenGeaendert(); }); });
    connect(edZusammenstellung, &QLineEdit::editingFinished, this,
            [this] { Application().Guard(this, [this] { ZusammenstellungGeaendert(); }); });
    connect(edDruckformular, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { DruckformularGeaendert(); }); });
    // Not held back by fLaden: when anzeigen sets the box from fArbeit, the same value is simply
    // written back.
    connect(cbFilterAktiv, &QCheckBox::toggled, this, [this](bool an) { fArbeit.FilterAktiv = an; });
    // Just a switch made by the user converts the selection; SetItm and SetQuickPrint raise fLaden
    // around their own switches.
    connect(pcSeiten, &QTabWidget::currentChanged, this, [this](int s) {
        if (fLaden == 0)
            Application().Guard(this, [this, s] { SeiteGewechselt(s); });
    });
    resize(520, 300);
}

void TfmEAGldBerichtZeileD::SetItm(const TEAGldBerichtZeileWahl& z)
{
    // fItm keeps the last accepted state and fArbeit takes the edits; nbOkClick brings them
    // together again.
    fItm = z;
    fArbeit = z;
    ++fLaden;
    // The guard lowers the counter even when an exception leaves the method, otherwise the
    // handlers would stay blocked.
    const auto fertig = qScopeGuard([this] { --fLaden; });
    // A line with a compilation opens on the manual page.
    pcSeiten->setCurrentIndex(fArbeit.EAGliederung_ID != 0 || fQuickPrint != qpNein ? 1 : 0);
    // With a compilation the stored ID is that of a column definition, not of an evaluation for
    // the first page, so nothing is remembered.
    fGemerkteAuswertung = fArbeit.EAGliederung_ID != 0 ? 0 : fArbeit.EAGldAuswertung_ID;
    anzeigen();
    // Relies on the mode being known, so SetQuickPrint has to run before SetItm for these defaults
    // to apply.
    if (fQuickPrint != qpNein) {
        // The compilation within the mode's codes, its evaluation 4 and print form 1.
        --fLaden;
        // The handlers called below return at once while fLaden is raised, so it is lowered for
        // this block. Starting from 0, the counter runs 1, 0, 1 and back to 0 at the end of the
        // method.
        const auto wieder = qScopeGuard([this] { ++fLaden; });
        // The dash differs from the code in the edit, so the handler sees a change and picks the
        // columns again even when the compilation is the same.
        fZusammenstellungBeiEintritt = QStringLiteral("-");
        ZusammenstellungGeaendert();
        // The call before has stored the shown code as the entry mark, so the mark must be set
        // again to count as a change.
        fSpaltenBeiEintritt = QStringLiteral("-");
        edSpalten->setText(QStringLiteral("4"));
        SpaltenGeaendert();
        // Set last, because SpaltenGeaendert may bring the print form of the evaluation and would
        // overwrite it.
        edDruckformular->setText(QStringLiteral("1"));
        DruckformularGeaendert();
    }
}

// Each mode owns ten codes in a row: qpGuV 20 to 29, qpBilanz 30 to 39, the other modes 40 to 49.
// For qpNein the list is empty.
QList<int> TfmEAGldBerichtZeileD::QuickPrintCodes(TEAQuickPrintMode mode)
{
    const int erste = mode == qpGuV ? 20 : mode == qpBilanz ? 30 : 40;
    QList<int> codes;
    if (mode != qpNein)
        for (int i = 0; i < 10; ++i)
            codes << erste + i;
    return codes;
}

// The code that replaces one outside the mode's range. For modes other than qpGuV and qpBilanz it
// depends on the data: 41 if that compilation can be read, else 40.
int32_t TfmEAGldBerichtZeileD::QuickPrintErsatz(TEAQuickPrintMode mode)
{
    if (mode == qpGuV)
        return 22;
    if (mode == qpBilanz)
        return 30;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtAuswertung, 41, true);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 ? 41 : 40;
}

// Turns the dialog into the quick print or back: the year panel and Export appear, and the second
// page becomes the single visible one under another title.
void TfmEAGldBerichtZeileD::SetQuickPrint(TEAQuickPrintMode mode)
{
    fQuickPrint = mode;
    const bool an = mode != qpNein;
    pnQuickPrint->setVisible(an);
    nbExport->setVisible(an);
    pcSeiten->setTabVisible(0, !an);
    pcSeiten->setTabText(1, an ? QStringLiteral("Druckeinstellungen") : QStringLiteral("manuelle Zusammenstellung"));
    // The cost centres only for the evaluation by cost centres.
    pnKst->setVisible(mode == qpSachGld_KST);
    if (an) {
        // Without the raised counter this switch would run SeiteGewechselt, which takes the
        // selection for an evaluation and replaces its parts.
        ++fLaden;
        pcSeiten->setCurrentIndex(1);
        --fLaden;
        // 0 asks for the current booking year.
        JahrSetzen(0);
        edSpalten->setFocus();
    }
}

// Falls back to the current year for 0. If that is missing too, or the record can't be read, the
// year and dates shown stay as they are.
void TfmEAGldBerichtZeileD::JahrSetzen(int32_t buchungsjahrID)
{
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(buchungsjahrID != 0 ? buchungsjahrID : (AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0));
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0 || bj.fID == 0)
        return;
    edBuchungsjahr->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy"), bj.LVon_Datum()) + QStringLiteral(" - ")
                            + FormatDateTime(QStringLiteral("dd.mm.yyyy"), bj.LBis_Datum()));
    // Another year brings its own dates.
    if (fBuchungsjahrID != bj.fID) {
        // Choosing the year already set keeps dates the user has changed. The comparison works
        // because fBuchungsjahrID is updated after it.
        edVonDatum->SetAsDateTime(bj.LVon_Datum());
        edBisDatum->SetAsDateTime(bj.LBis_Datum());
    }
    fBuchungsjahrID = bj.fID;
}

void TfmEAGldBerichtZeileD::nbBuchungsjahrClick()
{
    // An ID of 0 from the choice keeps the year.
    if (const int32_t id = BuchungsjahrWaehlen(edBuchungsjahr))
        JahrSetzen(id);
}

void TfmEAGldBerichtZeileD::kstAnzeigen()
{
    EAGldSummenGliederungZeigen(fKst.fExtKstGliederung_ID, edKstRoot, lbKstRoot, edSubKst, nbSubKst, true);
    // A sub-selection needs a root, so the edit is enabled when an ID is set and its code could be
    // shown.
    edSubKst->setEnabled(fKst.fExtKstGliederung_ID != 0 && !edKstRoot->text().isEmpty());
    tbKstLevel->setValue(fKst.fExtKstDatenLevel);
    // Set here as well, because the slider sends no valueChanged when its value stays the same, as
    // on the first call with an unchanged level.
    lbKstLevel->setText(EAGldKstLevelText(tbKstLevel->value()));
}

// Resolves the typed code to a root and shows the result again, so the edit reflects what is
// stored in fKst rather than what was typed.
void TfmEAGldBerichtZeileD::kstRootGeaendert()
{
    EAGldSummenRootSetzen(fKst.fExtKstGliederung_ID, EAGldSummenRootZuCode(gtSuKst, edKstRoot->text()));
    kstAnzeigen();
}

void TfmEAGldBerichtZeileD::kstCodeSuchen(QLineEdit* e)
{
    // An unknown code clears the edit and its description.
    const std::pair<QString, QString> gefunden = EAGldKostenstelleZuCode(e->text());
    // setText doesn't emit editingFinished, so writing the code back doesn't start the search
    // again.
    e->setText(gefunden.first);
    (e == edKstVon ? lbKstVon : lbKstBis)->setText(gefunden.second);
}

// Splits the text at the first slash into compilation and evaluation code: "10/4" looks for
// evaluation 4 in compilation 10, while "4" looks for evaluation 4 with compilation code 0. Column
// definitions are skipped, and 0 means no match.
int32_t TfmEAGldBerichtZeileD::AuswertungZuText(const QString& text)
{
    const qsizetype schraeg = text.indexOf(u'/');
    const int32_t gld = schraeg < 0 ? 0 : codeVon(text.left(schraeg));
    const int32_t code = codeVon(schraeg < 0 ? text : text.mid(schraeg + 1));
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (!a.fSpaltendefinition && a.fCode == code && a.fEAGliederung_Code == gld)
            return a.fID;
    return 0;
}

// Shows fArbeit on the current page, looking the records up by ID. An ID that can't be read shows
// as empty text, which is how an unknown code disappears from its edit.
void TfmEAGldBerichtZeileD::anzeigen()
{
    ++fLaden;
    const auto fertig = qScopeGuard([this] { --fLaden; });
    const std::unique_ptr<TEAGldAuswertung> a = auswertungZuID(fArbeit.EAGldAuswertung_ID);
    // Just the visible page is filled; the edits of the other one keep their old text until it is
    // opened.
    if (pcSeiten->currentIndex() == 0) {
        edAuswertung->setText(a ? a->LCombCode() : QString());
        edAuswertungBez->setText(a ? a->LBezeichnung().trimmed() : QString());
        TEAGliederung* g = a ? a->LEAGliederung() : nullptr;
        edAuswertungGld->setText(g ? g->LBezeichnung().trimmed() : QString());
    } else {
        edSpalten->setText(a ? QString::number(a->fCode) : QString());
        QString bez = a ? a->LBezeichnung().trimmed() : QString();
        // In the quick print the ID is that of an evaluation, so the name of the definition it
        // takes its columns from is added.
        if (a && fQuickPrint != qpNein)
            if (TEAGldAuswertung* s = a->LSpaltenAusGldAuswertung())
                bez += QStringLiteral(" - ") + s->LBezeichnung().trimmed();
        lbSpalten->setText(bez);
        const std::unique_ptr<TBaseEAGliederung> g = zuID<TBaseEAGliederung>(fArbeit.EAGliederung_ID);
        edZusammenstellung->setText(g ? QString::number(g->fPosIndex) : QString());
        lbZusammenstellung->setText(g ? g->LBezeichnung().trimmed() : QString());
        const std::unique_ptr<TBaseFormular> f = zuID<TBaseFormular>(fArbeit.Druck_Formular_ID);
        edDruckformular->setText(f ? QString::number(f->fCode) : QString());
        lbDruckformular->setText(f ? f->LVariante().trimmed() : QString());
        cbFilterAktiv->setChecked(fArbeit.FilterAktiv);
    }
    // These marks tell the change handlers and nbOkClick whether a text differs from what was last
    // shown, so they are taken after the edits are filled.
    fSpaltenBeiEintritt = edSpalten->text();
    fZusammenstellungBeiEintritt = edZusammenstellung->text();
    fAuswertungGezeigt = edAuswertung->text();
}

// Converts the selection between the two forms. An evaluation 7 made of compilation 3 and column
// definition 12 becomes compilation 3 with columns 12 on the second page; going back restores 7
// and drops what was put together by hand.
void TfmEAGldBerichtZeileD::SeiteGewechselt(int seite)
{
    if (seite == 0) {
        fArbeit.EAGldAuswertung_ID = fGemerkteAuswertung;
        fArbeit.EAGliederung_ID = 0;
    } else {
        // Must be remembered before the ID is overwritten with that of the column definition
        // below.
        fGemerkteAuswertung = fArbeit.EAGldAuswertung_ID;
        if (const std::unique_ptr<TEAGldAuswertung> a = auswertungZuID(fArbeit.EAGldAuswertung_ID)) {
            fArbeit.EAGliederung_ID = a->fEAGliederung_ID;
            fArbeit.FilterAktiv = a->fFilterAktiv;
            fArbeit.Druck_Formular_ID = a->fDruck_Formular_ID;
            // If the evaluation names no column definition, this is 0 and Pruefen asks for one on
            // OK.
            fArbeit.EAGldAuswertung_ID = a->fSpaltenAusGldAusw_ID;
        } else {
            // Without an evaluation the manual page starts blank, with filter flag and print form
            // reset too.
            fArbeit = TEAGldBerichtZeileWahl();
        }
    }
    anzeigen();
}

void TfmEAGldBerichtZeileD::AuswertungGeaendert()
{
    if (fLaden != 0)
        return;
    // An unknown text gives 0, and anzeigen then empties the edit and its descriptions.
    fArbeit.EAGldAuswertung_ID = AuswertungZuText(edAuswertung->text());
    fGemerkteAuswertung = fArbeit.EAGldAuswertung_ID;
    anzeigen();
}

void TfmEAGldBerichtZeileD::SpaltenGeaendert()
{
    if (fLaden != 0)
        return;
    // Compared before anzeigen runs, since that replaces the mark with the new text.
    const bool geaendert = edSpalten->text() != fSpaltenBeiEintritt;
    const int32_t code = codeVon(edSpalten->text());
    // Cleared first, so a code without a match ends as "none" instead of keeping the former
    // choice.
    fArbeit.EAGldAuswertung_ID = 0;
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    // In the quick print the evaluation within the compilation, else a column definition.
    const int32_t gld = codeVon(edZusammenstellung->text());
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (fQuickPrint != qpNein ? !a.fSpaltendefinition && a.fCode == code && a.fEAGliederung_Code == gld
                                  : a.fSpaltendefinition && a.fCode == code) {
            fArbeit.EAGldAuswertung_ID = a.fID;
            // A newly chosen column definition brings its filter flag and print form.
            if (geaendert) {
                // Happens just for a changed code; leaving the edit untouched keeps a filter flag
                // and print form set by hand.
                fArbeit.FilterAktiv = a.fFilterAktiv;
                // A definition without a print form leaves the present one in place.
                if (a.fDruck_Formular_ID != 0)
                    fArbeit.Druck_Formular_ID = a.fDruck_Formular_ID;
            }
            break;
        }
    anzeigen();
}

void TfmEAGldBerichtZeileD::ZusammenstellungGeaendert()
{
    if (fLaden != 0)
        return;
    // An empty edit falls back to 10. In the quick print that lies outside each mode's range and
    // is replaced in turn: for qpGuV, empty becomes 10 and then 22.
    if (edZusammenstellung->text().trimmed().isEmpty())
        edZusammenstellung->setText(QStringLiteral("10"));
    if (fQuickPrint != qpNein && !QuickPrintCodes(fQuickPrint).contains(codeVon(edZusammenstellung->text())))
        edZusammenstellung->setText(QString::number(QuickPrintErsatz(fQuickPrint)));
    const bool geaendert = edZusammenstellung->text() != fZusammenstellungBeiEintritt;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtAuswertung, codeVon(edZusammenstellung->text()), true);
    g.GetPB()->Curr();
    // Just a root is accepted as compilation; another entry found under the code counts as none.
    fArbeit.EAGliederung_ID = g.GetPB()->status() == 0 && g.fIstRoot ? int32_t(g.fID) : 0;
    if (geaendert) {
        // Compilation 45 goes with column definition 1, every other with 4.
        edSpalten->setText(codeVon(edZusammenstellung->text()) == 45 ? QStringLiteral("1") : QStringLiteral("4"));
        fZusammenstellungBeiEintritt = edZusammenstellung->text();
        // Resolves the new column code and refreshes the display itself, hence the return without
        // a second anzeigen.
        SpaltenGeaendert();
        return;
    }
    anzeigen();
}

void TfmEAGldBerichtZeileD::DruckformularGeaendert()
{
    if (fLaden != 0)
        return;
    // An empty edit means no print form and skips the search, since codeVon would turn it into
    // code 0 and look for that.
    fArbeit.Druck_Formular_ID = edDruckformular->text().trimmed().isEmpty() ? 0 : EAGldDruckformularZuCode(codeVon(edDruckformular->text()));
    anzeigen();
}

// Checks the visible page and throws with the focus already on the edit to correct. The first page
// needs an evaluation; the second needs the compilation and then the columns, so the first gap in
// that order is reported.
void TfmEAGldBerichtZeileD::Pruefen()
{
    if (pcSeiten->currentIndex() == 0) {
        if (fArbeit.EAGldAuswertung_ID == 0) {
            edAuswertung->setFocus();
            throw EValidationViolation(QStringLiteral("Bitte eine Auswertung auswählen!"));
        }
        return;
    }
    if (fArbeit.EAGliederung_ID == 0) {
        edZusammenstellung->setFocus();
        throw EValidationViolation(QStringLiteral("Bitte eine Zusammenstellung auswählen!"));
    }
    if (fArbeit.EAGldAuswertung_ID == 0) {
        edSpalten->setFocus();
        throw EValidationViolation(fQuickPrint != qpNein ? QStringLiteral("Bitte eine Auswertung auswählen!")
                                                         : QStringLiteral("Bitte eine Spaltendefinition auswählen!"));
    }
}

void TfmEAGldBerichtZeileD::nbOkClick()
{
    // Pressing Enter triggers the default button without leaving the edit. Moving the focus makes
    // the edit finish, and its handler resolves the text before the checks below.
    nbOk->setFocus();
    QApplication::processEvents();
    // A text typed but not yet left counts as entered.
    if (pcSeiten->currentIndex() == 0 && edAuswertung->text() != fAuswertungGezeigt)
        AuswertungGeaendert();
    // Comes before the columns, because in the quick print the evaluation is searched within the
    // compilation. Once a handler has run, text and mark agree and nothing is resolved twice.
    if (pcSeiten->currentIndex() == 1 && edZusammenstellung->text() != fZusammenstellungBeiEintritt)
        ZusammenstellungGeaendert();
    if (pcSeiten->currentIndex() == 1 && edSpalten->text() != fSpaltenBeiEintritt)
        SpaltenGeaendert();
    // Throws on an incomplete selection, so fItm keeps its former value and the dialog stays open.
    Pruefen();
    // The box belongs to the second page; on the first, the flag already in the selection is kept.
    fArbeit.FilterAktiv = pcSeiten->currentIndex() == 1 ? cbFilterAktiv->isChecked() : fArbeit.FilterAktiv;
    fItm = fArbeit;
    if (OnQuickPrintCallback) {
        // The dialog stays open for the next print; a failed run leaves it as it is.
        OnQuickPrintCallback(*this);
        return;
    }
    SetModalResult(mrOk);
}

void TfmEAGldBerichtZeileD::nbExportClick()
{
    // Set while the normal OK path runs, so the callback can tell an export from a print through
    // the dialog it receives. The guard resets it even when Pruefen or the callback throws.
    isExport = true;
    const auto zurueck = qScopeGuard([this] { isExport = false; });
    nbOkClick();
}

void TfmEAGldBerichtZeileD::nbAuswertungClick()
{
    TfmEAGldAuswertungB browse(this);
    if (fArbeit.EAGldAuswertung_ID != 0)
        browse.SetSelectAuswertung(fArbeit.EAGldAuswertung_ID);
    // Cancelling, or accepting without a selection, leaves the line as it is.
    if (browse.exec() != QDialog::Accepted || browse.Auswahl() == 0)
        return;
    // The ID is taken directly, without going through the text; anzeigen then fills in the
    // matching code.
    fArbeit.EAGldAuswertung_ID = browse.Auswahl();
    fGemerkteAuswertung = fArbeit.EAGldAuswertung_ID;
    anzeigen();
}

void TfmEAGldBerichtZeileD::nbSpaltenClick()
{
    // Stays 0 when the list is cancelled, and the lookup below then ends the method without a
    // change.
    int32_t gewaehlt = 0;
    if (fQuickPrint != qpNein) {
        // In the quick print the evaluation within the line's compilation.
        TfmEAGldAuswertungB browse(this);
        browse.SetFuerGliederung(fArbeit.EAGliederung_ID);
        browse.SetSelectAuswertung(fArbeit.EAGldAuswertung_ID);
        if (browse.exec() == QDialog::Accepted)
            gewaehlt = browse.Auswahl();
    } else {
        TfmEAGldSpaltendefinitionB browse(this);
        browse.SetSelectAuswertung(fArbeit.EAGldAuswertung_ID);
        if (browse.exec() == QDialog::Accepted)
            gewaehlt = browse.Auswahl();
    }
    const std::unique_ptr<TEAGldAuswertung> a = auswertungZuID(gewaehlt);
    if (!a)
        return;
    // The choice goes in as if typed, so the rules of SpaltenGeaendert for filter flag and print
    // form apply here too.
    edSpalten->setText(QString::number(a->fCode));
    SpaltenGeaendert();
}

void TfmEAGldBerichtZeileD::nbZusammenstellungClick()
{
    // In the quick print the choice is limited to the ten codes of the mode; otherwise an empty
    // list is passed.
    const int32_t id = WaehleZusammenstellung(this, fArbeit.EAGliederung_ID, fQuickPrint != qpNein ? QuickPrintCodes(fQuickPrint) : QList<int>());
    const std::unique_ptr<TBaseEAGliederung> g = zuID<TBaseEAGliederung>(id);
    if (!g)
        return;
    // Entered by its code like typed text, so the handler also sets the matching column code when
    // the compilation has changed.
    edZusammenstellung->setText(QString::number(g->fPosIndex));
    ZusammenstellungGeaendert();
}
