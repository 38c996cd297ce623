/*
 * Builds the editor frame of a format option and the manager that stacks the frames of one level
 * in a scroll box. RefreshFrameList looks up a factory by option type in the registry, hands the
 * new frame its option and callbacks, and then calls Refresh to load the controls. Edits stay in
 * the controls until Restore writes them to the option, so switching levels runs RestoreAll before
 * the old frames go. A frame's buttons report through OnCallback, and the manager then changes the
 * option list and the stack together. The condition editor borrows its formula from the manager's
 * SaldoCache.
 */
#include "app/structureeditors/FEAFormatOption.h"

#include "app/evaluation/EAGldResultSystem.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/EAGliederungEx.h"

#include "app/structureeditors/FEAGldExprEd.h"
#include "base/dialogs/FormelEditor.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Short marks of the option types on their icons.
const char* const kIconText[EAFormatOptionTypeCount] = {
    "", "Aa", "A", "12", "B", "I", "U", "S", "Hg", "", "1o", "Fo", "Do", "", "1u", "Fu", "Du", "", "1l", "Fl", "Dl", "",
    "1r", "Fr", "Dr", "", "Üb", "Σ", "1.", "n.", "1-", "→", "#", "%", "≡", "↔", "↕", "¶", "0", "2x", "+T"};

// The object name is read as Latin-1 but the caption as UTF-8, because captions such as
// "Überschr." contain characters outside ASCII.
QCheckBox* haken(QWidget* parent, QHBoxLayout* l, const char* name, const char* text)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    l->addWidget(c);
    return c;
}

// Without a tip the caption doubles as the tooltip. StrongFocus lets the button take the keyboard
// focus by click as well as by Tab.
QToolButton* knopf(QWidget* parent, QLayout* l, const char* name, const QString& text, const QString& tip = QString())
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setFocusPolicy(Qt::StrongFocus);
    l->addWidget(b);
    return b;
}

} // namespace

// A type outside the table yields the bare frame without a mark, so an unknown number cannot index
// past kIconText.
QIcon EAFormatOptionIcon(TEAFormatOptionType typ)
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(70, 70, 140));
    // drawRect with a one-pixel pen covers one pixel more than the given size, so 19 reaches the
    // last row and column of the 20-pixel pixmap.
    g.drawRect(0, 0, 19, 19);
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    const int i = int(typ);
    g.drawText(p.rect(), Qt::AlignCenter, i >= 0 && i < EAFormatOptionTypeCount ? QString::fromUtf8(kIconText[i]) : QString());
    return QIcon(p);
}

// ------------------------------------------------------------------------------ the frame

TfrmEAFormatOption::TfrmEAFormatOption(QWidget* parent, TEAFormatOptionType typ) : QFrame(parent), fTyp(typ)
{
    setFrameShape(QFrame::StyledPanel);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 2, 4, 2);
    haupt->setSpacing(2);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    auto* oben = new QHBoxLayout(pnTop);
    oben->setContentsMargins(0, 0, 0, 0);
    imIcon = new QLabel(pnTop);
    imIcon->setObjectName(QStringLiteral("imIcon"));
    imIcon->setPixmap(EAFormatOptionIcon(typ).pixmap(20, 20));
    oben->addWidget(imIcon);
    auto* texte = new QVBoxLayout;
    lbInfo = new QLabel(pnTop);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo2 = new QLabel(pnTop);
    lbInfo2->setObjectName(QStringLiteral("lbInfo2"));
    QFont fett = lbInfo->font();
    fett.setBold(true);
    lbInfo->setFont(fett);
    lbInfo2->setFont(fett);
    texte->addWidget(lbInfo);
    texte->addWidget(lbInfo2);
    oben->addLayout(texte, 1);
    cbBezeichnung = haken(pnTop, oben, "cbBezeichnung", "Bez.");
    cbWerte = haken(pnTop, oben, "cbWerte", "Werte");
    cbUeberschrift = haken(pnTop, oben, "cbUeberschrift", "Überschr.");
    cbDaten = haken(pnTop, oben, "cbDaten", "Daten");
    cbSumme = haken(pnTop, oben, "cbSumme", "Summe");
    haupt->addWidget(pnTop);

    auto* unten = new QHBoxLayout;
    unten->setContentsMargins(0, 0, 0, 0);
    pnLeft = new QWidget(this);
    pnLeft->setObjectName(QStringLiteral("pnLeft"));
    fWerte = new QVBoxLayout(pnLeft);
    fWerte->setContentsMargins(24, 0, 0, 0);
    fWerte->setSpacing(1);
    unten->addWidget(pnLeft, 1);
    pnClient = new QWidget(this);
    pnClient->setObjectName(QStringLiteral("pnClient"));
    auto* mitte = new QHBoxLayout(pnClient);
    mitte->setContentsMargins(0, 0, 0, 0);
    nbBedingung = knopf(pnClient, mitte, "nbBedingung", QStringLiteral("Bedingung"));
    cbHatBedingung = new QCheckBox(pnClient);
    cbHatBedingung->setObjectName(QStringLiteral("cbHatBedingung"));
    // Display only: bedingungZeigen sets this box from the condition text, and the user changes it
    // through nbBedingung.
    cbHatBedingung->setEnabled(false);
    mitte->addWidget(cbHatBedingung);
    unten->addWidget(pnClient);
    pnRight = new QWidget(this);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    auto* rechts = new QHBoxLayout(pnRight);
    rechts->setContentsMargins(0, 0, 0, 0);
    nbUP = knopf(pnRight, rechts, "nbUP", QStringLiteral("▲"), QStringLiteral("Nach oben"));
    nbDown = knopf(pnRight, rechts, "nbDown", QStringLiteral("▼"), QStringLiteral("Nach unten"));
    nbDelete = knopf(pnRight, rechts, "nbDelete", QStringLiteral("✕"), QStringLiteral("Löschen"));
    unten->addWidget(pnRight);
    haupt->addLayout(unten);

    // The boxes are wired to clicked, which setChecked does not emit. Refresh and the rules below
    // can therefore set boxes without starting another rule.
    connect(cbBezeichnung, &QCheckBox::clicked, this, [this] { teilRegel(cbBezeichnung); });
    connect(cbWerte, &QCheckBox::clicked, this, [this] { teilRegel(cbWerte); });
    for (QCheckBox* c : {cbUeberschrift, cbDaten, cbSumme})
        connect(c, &QCheckBox::clicked, this, [this] { zeilenartGeklickt(); });
    connect(nbBedingung, &QToolButton::clicked, this, [this] { bedingungBearbeiten(); });
    const std::pair<QToolButton*, int> aktionen[] = {{nbUP, efaHoch}, {nbDown, efaRunter}, {nbDelete, efaLoeschen}};
    // The action is copied into its own capture because a structured binding cannot be captured
    // directly in C++17. OnCallback is looked up at click time, so it may be assigned after
    // construction.
    for (const auto& [b, a] : aktionen)
        connect(b, &QToolButton::clicked, this, [this, a = a] {
            if (OnCallback)
                OnCallback(this, a);
        });
}

// Disabling a panel disables its children with it. Children that were disabled on their own, such
// as cbHatBedingung, stay disabled when the panel is enabled again.
void TfrmEAFormatOption::SetPanelsEnabled(bool an)
{
    for (QWidget* p : {pnTop, pnClient, pnRight, pnLeft})
        p->setEnabled(an);
}

void TfrmEAFormatOption::teilRegel(QCheckBox* geklickt)
{
    // An option applies at least to the label or to the values.
    if (AntirekursRefresh > 0)
        return;
    // The box that was not clicked is switched on, so the user's click stands. With "Werte" off,
    // clearing "Bez." leaves "Bez." off and turns "Werte" on.
    if (geklickt == cbBezeichnung && !cbBezeichnung->isChecked() && !cbWerte->isChecked())
        cbWerte->setChecked(true);
    else if (geklickt == cbWerte && !cbWerte->isChecked() && !cbBezeichnung->isChecked())
        cbBezeichnung->setChecked(true);
}

// Steps in only when the click cleared the last of the three boxes. What happens then is left to
// the virtual ZeilenartenRegel, so a frame class can choose its own fallback.
void TfrmEAFormatOption::zeilenartGeklickt()
{
    if (!cbUeberschrift->isChecked() && !cbSumme->isChecked() && !cbDaten->isChecked())
        ZeilenartenRegel();
}

void TfrmEAFormatOption::ZeilenartenRegel()
{
    for (QCheckBox* c : {cbUeberschrift, cbSumme, cbDaten})
        c->setChecked(true);
}

// Bold caption and check mark are both derived from Bedingung, so this has to follow every
// assignment to it.
void TfrmEAFormatOption::bedingungZeigen()
{
    QFont f = nbBedingung->font();
    f.setBold(!Bedingung.isEmpty());
    nbBedingung->setFont(f);
    cbHatBedingung->setChecked(!Bedingung.isEmpty());
}

// Edits the frame's copy of the condition. The option itself receives the new text only when
// Restore runs.
void TfrmEAFormatOption::bedingungBearbeiten()
{
    // What a condition can read while a cell is formatted: the query's libraries with the
    // evaluation's "System" object, the cell's values and the caller's extra names.
    TSaldoCacheCfgWithEAGld* lib = OnGetSaldoCache ? OnGetSaldoCache() : nullptr;
    // Stands in when no query is available, so that the condition can still be edited, only
    // without the query's libraries. It must live until the text has been read back from f at the
    // end.
    TFormula eigene;
    TFormula& f = lib ? lib->Formula() : eigene;
    QStringList namen {QStringLiteral("Wert"), QStringLiteral("Ergebnis"), QStringLiteral("Wert2")};
    // Blank parts are dropped and the rest trimmed: "A, B,,C" adds A, B and C.
    for (const QString& n : Zusatzvariablen.split(u',', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            namen << n.trimmed();
    // A name registered before keeps its value, which is 0 for all of them.
    for (const QString& n : namen)
        f.AddSimpleVariable(n, TValueExtended::CreateAsCopy(Extended(0)));
    std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>());
    ed->EAGliederung = lib ? &lib->Gliederung() : nullptr;
    ed->Zusatznamen = {{QStringLiteral("Wert"), QStringLiteral("Aktueller Wert")},
                       {QStringLiteral("Wert2"), QStringLiteral("Aktueller Wert2")},
                       {QStringLiteral("Ergebnis"), QStringLiteral("Ergebnis")}};
    // The lines of the formulas structure are named by matchcode in a condition.
    EAGldNamenRegistrieren(f, ed->MatchCodeList());
    ed->SetMatchcodeVisible(false);
    QString text = Bedingung;
    // With a query, f is the formula held by that query and not by this frame, so the text of this
    // frame's condition has to be loaded before the dialog opens.
    f.SetFormula(text);
    ed->SetFormula(&f);
    ed->SetSimpleProp(TFormula::IsPropOnly(text));
    // Any result other than mrOk leaves Bedingung and its display as they were.
    if (ed->ShowData(dmChange) != mrOk)
        return;
    text = f.GetFormula();
    // Trimming makes a condition of blanks only count as empty, so it is shown as no condition.
    Bedingung = text.trimmed();
    bedingungZeigen();
}

void TfrmEAFormatOption::Refresh()
{
    // The counter stays above zero while the controls are loaded, which makes teilRegel return at
    // once. The local struct lowers it again on every way out, and a counter, unlike a flag, also
    // survives nested calls.
    ++AntirekursRefresh;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {AntirekursRefresh};
    Bedingung = EAFormatOption ? EAFormatOption->Bedingung() : QString();
    bedingungZeigen();
    imIcon->setPixmap(EAFormatOptionIcon(fTyp).pixmap(20, 20));
    // Without an option, or without its extended record, the five boxes keep the state they have;
    // only condition and icon are renewed.
    TEAFormatOption* r = EAFormatOption && EAFormatOption->EAFormatOptionEx() ? EAFormatOption->EAFormatOptionEx()->Rec() : nullptr;
    if (r) {
        const TEAFormatFuerSet fuer = r->LFormatFuer();
        const TEAFormatFuer2Set fuer2 = r->LFormatFuer2();
        cbUeberschrift->setChecked(fuer.contains(effUeberschrift));
        cbSumme->setChecked(fuer.contains(effSumme));
        cbDaten->setChecked(fuer.contains(effDaten));
        cbBezeichnung->setChecked(fuer2.contains(ef2Bezeichnung));
        cbWerte->setChecked(fuer2.contains(ef2Werte));
    }
    // Row kinds mean something only to the sets of columns and rows.
    const bool zeilenarten = FuerFormatGruppe == 1 || FuerFormatGruppe == 2;
    for (QCheckBox* c : {cbUeberschrift, cbSumme, cbDaten})
        c->setVisible(zeilenarten);
}

// Counterpart of Refresh. Subclasses call it first and then write their own value. A frame without
// an option writes nothing, which is the state callback leaves a deleted frame in.
void TfrmEAFormatOption::Restore()
{
    if (!EAFormatOption)
        return;
    EAFormatOption->SetBedingung(Bedingung);
    TEAFormatOption* r = EAFormatOption->EAFormatOptionEx() ? EAFormatOption->EAFormatOptionEx()->Rec() : nullptr;
    if (!r)
        return;
    // Both sets start empty and are filled from the boxes alone, so they replace the record's sets
    // instead of being merged into them.
    TEAFormatFuerSet fuer;
    if (cbUeberschrift->isChecked())
        fuer.include(effUeberschrift);
    if (cbSumme->isChecked())
        fuer.include(effSumme);
    if (cbDaten->isChecked())
        fuer.include(effDaten);
    TEAFormatFuer2Set fuer2;
    if (cbBezeichnung->isChecked())
        fuer2.include(ef2Bezeichnung);
    if (cbWerte->isChecked())
        fuer2.include(ef2Werte);
    r->SFormatFuer(fuer);
    r->SFormatFuer2(fuer2);
}

// ------------------------------------------------------------------------------ the registry

void TEAFormatGUIFrameClassMgr::registerEAFormatGUIFrameClass(TEAFormatGUIFrameClass cls) { fClasses.push_back(std::move(cls)); }

// The result points into the vector. Registering another class or calling Clear can invalidate it,
// so use it at once and do not store it.
const TEAFormatGUIFrameClass* TEAFormatGUIFrameClassMgr::EAFormatOptionClassByType(TEAFormatOptionType typ) const
{
    for (const TEAFormatGUIFrameClass& c : fClasses)
        if (c.typ == typ)
            return &c;
    return nullptr;
}

TEAFormatGUIFrameClassMgr& GetEAFormatGUIFrameClassMgr()
{
    // Created on the first call, so registration works no matter in which order other static
    // objects are initialised.
    static TEAFormatGUIFrameClassMgr mgr;
    return mgr;
}

// ------------------------------------------------------------------------------ the manager

TEAFormatGUIMgr::TEAFormatGUIMgr(QObject* owner) : QObject(owner) { fScroll.fill(-1); }

TEAFormatGUIMgr::~TEAFormatGUIMgr()
{
    // Frames go first because their callbacks capture this manager. The query goes next, before
    // the structure, the balance query and the "System" object it was built on.
    disposeFrames();
    fSaldoCache.reset();
}

TSaldoCacheCfgWithEAGld* TEAFormatGUIMgr::SaldoCache()
{
    // fSaldoCache is assigned after its parts, so it alone tells whether the setup is complete.
    // The query receives the parts by reference and "System" as a raw pointer; that is why they
    // are kept as members beside it.
    if (!fSaldoCache) {
        fFormeln = std::make_unique<TEAGliederungEx>();
        fFormeln->Laden(gtFormeln, 1);
        fAbfrage = std::make_unique<TEAGldSaldoAbfrage>();
        fSystem = std::make_unique<TEAGldResultSystem>();
        fSaldoCache = std::make_unique<TSaldoCacheCfgWithEAGld>(*fFormeln, *fAbfrage);
        fSaldoCache->Formula().AddSimpleObject(QStringLiteral("System"), TInstance(fSystem.get()));
    }
    return fSaldoCache.get();
}

void TEAFormatGUIMgr::SetSxClient(QScrollArea* box)
{
    fBox = box;
    fInhalt = new QWidget;
    fInhalt->setObjectName(QStringLiteral("sxInhalt"));
    fStapel = new QVBoxLayout(fInhalt);
    fStapel->setContentsMargins(0, 0, 0, 0);
    fStapel->setSpacing(0);
    // The stretch takes the spare height and keeps the frames at the top. layoutFrames inserts at
    // 0, 1, 2 and so on, which leaves the stretch last.
    fStapel->addStretch(1);
    // The scroll area takes ownership of the content widget, and the frames are created as
    // children of that widget.
    box->setWidget(fInhalt);
    box->setWidgetResizable(true);
    // There is no sideways scrolling; RefreshFrameList raises the minimum width of the box instead
    // when a frame needs more room.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Returns a reference for both reading and writing. Level -4 maps to slot 0 and level 99 to slot
// 103. Other levels get a spare variable that is reset to -1 on each such call, so a position
// stored there is forgotten.
int& TEAFormatGUIMgr::scrollMerker(int32_t level)
{
    if (level < -4 || level > 99) {
        fKeinePosition = -1;
        return fKeinePosition;
    }
    return fScroll[size_t(level + 4)];
}

void TEAFormatGUIMgr::disposeFrames()
{
    // A QPointer turns null when Qt has already deleted the frame along with its parent, and
    // deleting null does nothing.
    for (const QPointer<TfrmEAFormatOption>& f : fFrames)
        delete f.data();
    fFrames.clear();
}

void TEAFormatGUIMgr::SetCurrLevel(TEAFormatOptionList* list)
{
    // This path does not call RestoreAll, so edits still in the controls go with the frames. A
    // caller that wants to keep them calls RestoreAll first.
    if (!list) {
        fScroll.fill(-1);
        disposeFrames();
        fCurr = nullptr;
        return;
    }
    // Setting the same list again does nothing; after options were added to it, call
    // RefreshFrameList.
    if (list == fCurr)
        return;
    RestoreAll();
    // The position has to be read before the frames go, since removing them shrinks the scroll
    // range.
    if (fCurr && fBox)
        scrollMerker(fCurr->MyLevel()) = fBox->verticalScrollBar()->value();
    disposeFrames();
    fCurr = list;
    RefreshFrameList();
    if (fBox)
        if (const int pos = scrollMerker(list->MyLevel()); pos != -1) {
            // A scroll bar clamps its value to the current range, so the content must have its new
            // size before the position is set.
            fInhalt->adjustSize();
            fStapel->activate();
            fBox->verticalScrollBar()->setValue(pos);
        }
}

TfrmEAFormatOption* TEAFormatGUIMgr::FrameByOption(TEAFormatOptionBase* option) const
{
    for (const QPointer<TfrmEAFormatOption>& f : fFrames)
        if (f && f->EAFormatOption == option)
            return f;
    return nullptr;
}

// Adds only what is missing: existing frames are neither reloaded nor removed. Options whose type
// has no registered class are passed over.
void TEAFormatGUIMgr::RefreshFrameList()
{
    if (!fCurr || !fInhalt)
        return;
    fInhalt->setUpdatesEnabled(false);
    const int gruppe = FormatMgr && FormatMgr->EAFormatierungEx() ? FormatMgr->EAFormatierungEx()->Rec()->LFormatGruppe_Nr() : 0;
    for (int i = 0; i < fCurr->Count(); ++i) {
        TEAFormatOptionBase* o = fCurr->Items(i);
        if (FrameByOption(o))
            continue;
        const TEAFormatGUIFrameClass* cls = GetEAFormatGUIFrameClassMgr().EAFormatOptionClassByType(o->formatOptionType());
        if (!cls)
            continue;
        TfrmEAFormatOption* f = cls->create(fInhalt);
        // The running number is not reset between levels, so object names stay distinct, for
        // example frmEAFormatOptionFont_Size_1 and later frmEAFormatOptionFont_Size_7.
        f->setObjectName(cls->name + QLatin1Char('_') + QString::number(fNummer++));
        f->Zusatzvariablen = Zusatzvariablen;
        f->EAFormatOption = o;
        f->FuerFormatGruppe = gruppe;
        // Refresh reads EAFormatOption and FuerFormatGruppe, so both must be set before it.
        f->Refresh();
        f->setVisible(true);
        f->OnCallback = [this](TfrmEAFormatOption* frame, int aktion) { callback(frame, aktion); };
        f->OnGetSaldoCache = [this] { return SaldoCache(); };
        fFrames.emplace_back(f);
        // The box grows so that a frame never needs scrolling sideways.
        if (fBox)
            fBox->setMinimumWidth(std::max(fBox->minimumWidth(), f->minimumSizeHint().width() + fBox->verticalScrollBar()->sizeHint().width()
                                                                     + 2 * fBox->frameWidth()));
    }
    layoutFrames();
    fInhalt->setUpdatesEnabled(true);
}

void TEAFormatGUIMgr::layoutFrames()
{
    auto index = [this](const QPointer<TfrmEAFormatOption>& f) {
        // A frame whose option is not in the list gets Count() as its index and so sorts behind
        // the others.
        for (int i = 0; i < fCurr->Count(); ++i)
            if (fCurr->Items(i) == f->EAFormatOption)
                return i;
        return fCurr->Count();
    };
    std::stable_sort(fFrames.begin(), fFrames.end(), [&](const auto& a, const auto& b) { return index(a) < index(b); });
    // All frames leave the layout before any is inserted, so that the insert positions match the
    // sorted order.
    for (const QPointer<TfrmEAFormatOption>& f : fFrames)
        fStapel->removeWidget(f);
    for (size_t i = 0; i < fFrames.size(); ++i)
        fStapel->insertWidget(int(i), fFrames[i]);
}

void TEAFormatGUIMgr::RestoreAll()
{
    for (const QPointer<TfrmEAFormatOption>& f : fFrames)
        if (f)
            f->Restore();
}

void TEAFormatGUIMgr::EnableAll(bool an)
{
    for (const QPointer<TfrmEAFormatOption>& f : fFrames)
        if (f)
            f->SetPanelsEnabled(an);
}

void TEAFormatGUIMgr::callback(TfrmEAFormatOption* frame, int aktion)
{
    if (!fCurr)
        return;
    int i = 0;
    while (i < fCurr->Count() && fCurr->Items(i) != frame->EAFormatOption)
        ++i;
    // The option is no longer in the list, so there is nothing to move or delete.
    if (i >= fCurr->Count())
        return;
    if (aktion == efaLoeschen) {
        frame->hide();
        fFrames.erase(std::remove(fFrames.begin(), fFrames.end(), frame), fFrames.end());
        fStapel->removeWidget(frame);
        // Frame and option are separated before Delete removes the option, so a late Restore on
        // this frame does nothing. The frame is freed through deleteLater because this call comes
        // from a click on its own button.
        frame->EAFormatOption = nullptr;
        frame->deleteLater();
        fCurr->Delete(i);
        layoutFrames();
        return;
    }
    // Every action other than efaHoch counts as down here. In a list of three, up at index 0 gives
    // -1 and down at index 2 gives 3; both are ignored.
    const int ziel = aktion == efaHoch ? i - 1 : i + 1;
    if (ziel < 0 || ziel >= fCurr->Count())
        return;
    fCurr->Move(i, ziel);
    layoutFrames();
    // Lets the pending layout run, so that ensureWidgetVisible works with the frame's new place
    // and not the old one.
    QCoreApplication::processEvents();
    if (fBox)
        fBox->ensureWidgetVisible(frame);
    frame->setFocus(Qt::OtherFocusReason);
}
