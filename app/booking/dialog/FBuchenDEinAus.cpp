// Simple income/expense entry of the booking dialog: on a document type with its own ledger
// account (cash, bank) the bookkeeper types one account and chooses "EIN" or "AUS"; the counter
// side is the document type's account. The voucher's header keeps the kind, and the simple group
// shows the side it stands for with the counter side beside it.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/masterdata/BetragEingabe.h"

#include "base/forms/Application.h"
#include "base/forms/GekuerzterText.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>

// Runs the simple entry mode, in which one typed account stands for the debit or the credit field
// of the full dialog. EinAusArtErmitteln works out the kind, EinAusArtAnwenden swaps sides or
// negates amounts if it differs from the one in fHeader, and EinAusArtZeigen then stores it,
// unless a split is open, and shows the matching groups. That order matters, because the
// comparison needs the old kind still in the header. edSoll and edHaben stay the real data: the
// simple group's texts are copied from them, and edSimpleKonto is written back to them.
QString BuchenDBelegartKonto(int32_t sachkontoID)
{
    // Id 0 and an account that cannot be read both give an empty text, which
    // SimpleGegenkontoSetzen takes as "no counter account to set".
    if (sachkontoID == 0)
        return QString();
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyID(sachkontoID);
    sk.GetPB()->Curr();
    return sk.GetPB()->status() == 0 ? sk.LKtonr().trimmed() : QString();
}

// Expects pmDetail and the layout holding gbHaben to exist, since the menu items go into the one
// and the two groups into the other. Both groups start hidden; EinAusArtZeigen decides when they
// appear.
void TfmBuchenD::EinAusEinrichten()
{
    gbSimple = new QGroupBox(QStringLiteral("&Aufwand/Ertrag"), this);
    gbSimple->setObjectName(QStringLiteral("gbSimple"));
    auto* l = new QVBoxLayout(gbSimple);
    edSimpleKonto = new QLineEdit(gbSimple);
    edSimpleKonto->setObjectName(QStringLiteral("edSimpleKonto"));
    // As on the debit and credit side: the texts are cut or wrapped, the fields stay in place.
    lbSimpleKurz = new TGekuerzterText(24, gbSimple);
    lbSimpleKurz->setObjectName(QStringLiteral("lbSimpleKurz"));
    auto* saldoZeile = new QHBoxLayout;
    edSimpleSaldo = new QLineEdit(gbSimple);
    edSimpleSaldo->setObjectName(QStringLiteral("edSimpleSaldo"));
    // Display only: SimpleAnzeigeAbgleichen overwrites the text from the balance of the side
    // shown, and without focus Tab passes the field by.
    edSimpleSaldo->setReadOnly(true);
    edSimpleSaldo->setFocusPolicy(Qt::NoFocus);
    edSimpleSaldo->setAlignment(Qt::AlignRight);
    auto* waehrung = new TGekuerzterText(4, gbSimple);
    waehrung->BreiteFesthalten();
    lbSimpleWaehrung = waehrung;
    lbSimpleWaehrung->setObjectName(QStringLiteral("lbSimpleWaehrung"));
    saldoZeile->addWidget(edSimpleSaldo, 1);
    saldoZeile->addWidget(lbSimpleWaehrung);
    lbSimpleInfo = new QLabel(gbSimple);
    lbSimpleInfo->setObjectName(QStringLiteral("lbSimpleInfo"));
    UmbrechenOhneBreitenbedarf(lbSimpleInfo);
    lbSimpleBudget = new TGekuerzterText(18, gbSimple);
    lbSimpleBudget->setObjectName(QStringLiteral("lbSimpleBudget"));
    lbSimpleKurzBank = new TGekuerzterText(24, gbSimple);
    lbSimpleKurzBank->setObjectName(QStringLiteral("lbSimpleKurzBank"));
    l->addWidget(edSimpleKonto);
    l->addWidget(lbSimpleKurz);
    l->addLayout(saldoZeile);
    l->addWidget(lbSimpleInfo);
    l->addWidget(lbSimpleBudget);
    l->addWidget(lbSimpleKurzBank);
    l->addStretch();

    gbEinAus = new QGroupBox(QStringLiteral("E/A"), this);
    gbEinAus->setObjectName(QStringLiteral("gbEinAus"));
    auto* r = new QVBoxLayout(gbEinAus);
    rbErtrag = new QRadioButton(QStringLiteral("EIN"), gbEinAus);
    rbErtrag->setObjectName(QStringLiteral("rbErtrag"));
    rbAufwand = new QRadioButton(QStringLiteral("AUS"), gbEinAus);
    rbAufwand->setObjectName(QStringLiteral("rbAufwand"));
    // Chosen with F9 and F10: Enter and Tab go from the account to the amounts.
    for (QRadioButton* b : {rbErtrag, rbAufwand}) {
        b->setFocusPolicy(Qt::ClickFocus);
        r->addWidget(b);
    }
    // Set before the toggled handlers are connected, so this default does not swap the sides.
    rbAufwand->setChecked(true);
    r->addStretch();
    // Searches one level below the dialog's layout for the row with gbHaben. With gbHaben at index
    // 1, gbSimple goes to 2 and gbEinAus to 3.
    for (int i = 0; layout() && i < layout()->count(); ++i)
        if (auto* z = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); z && z->indexOf(gbHaben) >= 0) {
            const int nach = z->indexOf(gbHaben) + 1;
            z->insertWidget(nach, gbSimple);
            z->insertWidget(nach + 1, gbEinAus);
            break;
        }
    gbSimple->hide();
    gbEinAus->hide();
    // The button turned on swaps the sides, once per change.
    ConnectGuarded(rbErtrag, &QRadioButton::toggled, [this] {
        // One change fires toggled on both buttons, once off and once on. Only the one turned on
        // may act, or two swaps would cancel each other.
        if (rbErtrag->isChecked())
            rbEinAusClick(true);
    });
    ConnectGuarded(rbAufwand, &QRadioButton::toggled, [this] {
        if (rbAufwand->isChecked())
            rbEinAusClick(false);
    });
    edSimpleKonto->installEventFilter(this);
    connect(edSimpleKonto, &QLineEdit::textEdited, this, [this] { edCChange(edSimpleKonto); });

    const struct {
        QAction*& item;
        const char* name;
        const char* text;
        Qt::Key taste;
        bool ertrag;
    } wahl[] = {{miEinnahme, "miEinnahme", "Einnahme", Qt::Key_F9, true},
                {miAusgabe, "miAusgabe", "Ausgabe", Qt::Key_F10, false}};
    for (const auto& w : wahl) {
        w.item = pmDetail->addAction(QString::fromLatin1(w.text));
        w.item->setObjectName(QString::fromLatin1(w.name));
        w.item->setShortcut(QKeySequence(w.taste));
        w.item->setShortcutContext(Qt::WindowShortcut);
        // A short cut works through a widget that holds the action and is shown; added to the
        // dialog, F9 and F10 work while the menu is closed.
        addAction(w.item);
        // Copied, because w refers to a local array that is gone when the action fires.
        const bool ertrag = w.ertrag;
        ConnectGuarded(w.item, &QAction::triggered, [this, ertrag] {
            QRadioButton* b = ertrag ? rbErtrag : rbAufwand;
            // setChecked runs the toggled handler, so the key takes the same way as a click, and
            // the side already chosen stays without effect.
            if (SimpleSichtbar() && b->isEnabled())
                b->setChecked(true);
        });
    }
}

bool TfmBuchenD::SimpleSichtbar() const
{
    // isHidden tells only whether the group itself was hidden, so the answer also holds before the
    // dialog is on screen.
    return gbSimple && !gbSimple->isHidden();
}

bool TfmBuchenD::IstAusgabe() const
{
    return rbAufwand && rbAufwand->isChecked();
}

// An expense is typed on the debit side, an income on the credit side.
QLineEdit* TfmBuchenD::SimpleSeite() const
{
    return IstAusgabe() ? edSoll : edHaben;
}

// Only a kind reported as selectable can be overridden: first by the stored kind of a correction
// unless strict, else by the preset "E" or "A". ausgabe keeps the helper's own answer even then,
// and EinAusArtNachBelegart builds on that difference.
void TfmBuchenD::EinAusArtErmitteln(bool strict, TEinAusArt& art, bool& waehlbar, bool& ausgabe)
{
    if (FSplitEroeffnet) {
        art = fHeader->LEinAusArt_Nr();
        waehlbar = false;
        ausgabe = art == eaAusgabe;
        return;
    }
    // The helpers read the document type from the header, which takes it only when it is written.
    if (fHeaderInsertAtSave)
        fHeader->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
    TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
    hlp.Fill(fHeader.get(), dynamic_cast<TKontoBewegung*>(fSoll.get()), dynamic_cast<TKontoBewegung*>(fHaben.get()), nullptr);
    art = hlp.CalcEAArt(waehlbar, ausgabe);
    if (!waehlbar)
        return;
    if (IstKorrektur() && !strict)
        art = fHeader->LEinAusArt_Nr();
    else if (TreuhandKassaEAVorschlag == QStringLiteral("E"))
        art = eaEinnahme;
    else if (TreuhandKassaEAVorschlag == QStringLiteral("A"))
        art = eaAusgabe;
}

void TfmBuchenD::EinAusArtAnwenden(TEinAusArt art, bool negieren)
{
    const TEinAusArt alt = fHeader->LEinAusArt_Nr();
    if (alt == eaUnbekannt || art == eaUnbekannt || alt == art)
        return;
    // In an open split the accounts stay on their sides; the amounts are negated whatever negieren
    // says.
    if (FSplitEroeffnet) {
        BetraegeNegieren();
        return;
    }
    SollHabenTauschen();
    if (negieren)
        BetraegeNegieren();
}

void TfmBuchenD::EinAusArtZeigen(TEinAusArt art, bool waehlbar)
{
    if (!FSplitEroeffnet)
        fHeader->SEinAusArt_Nr(art);
    {
        // Setting the buttons fires toggled. With the flag up rbEinAusClick returns at once, so
        // showing a kind does not swap the sides.
        const QScopedValueRollback still(AntirekursSimple, true);
        rbErtrag->setEnabled(waehlbar);
        rbAufwand->setEnabled(waehlbar);
        (art == eaEinnahme ? rbErtrag : rbAufwand)->setChecked(true);
    }
    const bool simple = art != eaUnbekannt;
    // Has to come before SimpleGegenkontoSetzen, which does nothing while the simple group is
    // hidden.
    gbSimple->setVisible(simple);
    gbEinAus->setVisible(simple);
    gbSoll->setVisible(!simple);
    gbHaben->setVisible(!simple);
    if (simple)
        SimpleGegenkontoSetzen();
    KontoAnzeigenAktualisieren();
}

void TfmBuchenD::SimpleGegenkontoSetzen()
{
    const QString nr = fBelegart ? BuchenDBelegartKonto(fBelegart->fSachkonto_ID) : QString();
    if (!SimpleSichtbar() || nr.isEmpty())
        return;
    QLineEdit* simple = SimpleSeite();
    QLineEdit* gegen = simple == edSoll ? edHaben : edSoll;
    // The document type's account must not stand on both sides. If the typed side holds it, for
    // example after a swap, that side is emptied first.
    if (simple->text().trimmed() == nr) {
        simple->clear();
        EnterText.clear();
        edKontoExit(simple);
    }
    // Taken before the field is overwritten, so it holds the old number.
    EnterText = gegen->text().trimmed();
    // In an open split only its first line books against the document type's account.
    gegen->setText(!FSplitEroeffnet || fHeaderInsertAtSave ? nr : QString());
    const bool automatisch = miautomAuswahlGegenkontobewegung->isChecked();
    miautomAuswahlGegenkontobewegung->setChecked(false);
    // Setting the document type's account asks for no settings; the bookkeeper's own entry does.
    const bool abfragen = ZahlbedAbfragen;
    ZahlbedAbfragen = false;
    // Both settings are changed for the one edKontoExit call below and come back even if it
    // throws.
    const auto zurueck = qScopeGuard([this, automatisch, abfragen] {
        miautomAuswahlGegenkontobewegung->setChecked(automatisch);
        ZahlbedAbfragen = abfragen;
    });
    edKontoExit(gegen);
}

bool TfmBuchenD::EinAusMitNegieren() const
{
    // Bank-statement vouchers and an open split keep their amounts' sense when the sides swap.
    return fHeader->LQuelle().trimmed() == QStringLiteral("Bankautomatik") || FSplitEroeffnet;
}

void TfmBuchenD::EinAusArtAktualisieren(bool negieren)
{
    TEinAusArt art = eaUnbekannt;
    bool waehlbar = false, ausgabe = false;
    EinAusArtErmitteln(false, art, waehlbar, ausgabe);
    EinAusArtAnwenden(art, negieren);
    EinAusArtZeigen(art, waehlbar);
}

void TfmBuchenD::EinAusArtNachBelegart()
{
    TEinAusArt art = eaUnbekannt;
    bool waehlbar = false, ausgabe = false;
    EinAusArtErmitteln(true, art, waehlbar, ausgabe);
    // A header without a kind first gets the helper's answer, so that a differing preset counts as
    // a change. Helper says expense, preset is "E": the header becomes eaAusgabe, art is
    // eaEinnahme, and EinAusArtAnwenden swaps the sides.
    if (fHeader->LEinAusArt_Nr() == eaUnbekannt && art != eaUnbekannt)
        fHeader->SEinAusArt_Nr(ausgabe ? eaAusgabe : eaEinnahme);
    EinAusArtAnwenden(art, EinAusMitNegieren());
    EinAusArtZeigen(art, waehlbar);
    KontenReihenfolge();
}

void TfmBuchenD::rbEinAusClick(bool ertrag)
{
    // The swap is relative to the present sides, so the direction is not needed, but the call must
    // come exactly once per change.
    Q_UNUSED(ertrag);
    if (AntirekursSimple)
        return;
    SollHabenTauschen();
    KontoAnzeigenAktualisieren();
}

void TfmBuchenD::edSimpleKontoExit()
{
    QLineEdit* seite = SimpleSeite();
    const QString vorher = seite->text().trimmed();
    seite->setText(edSimpleKonto->text().trimmed());
    edKontoExit(seite, true);
    // Compared after edKontoExit, which works on the same field. Only a changed number works out
    // the kind anew, as that can swap sides and amounts.
    if (seite->text().trimmed() != vorher)
        EinAusArtAktualisieren(EinAusMitNegieren());
    SimpleAnzeigeAbgleichen();
}

void TfmBuchenD::SimpleAnzeigeAbgleichen()
{
    if (!gbSimple)
        return;
    const bool aus = IstAusgabe();
    QLineEdit* seite = aus ? edSoll : edHaben;
    QLineEdit* andere = aus ? edHaben : edSoll;
    // While the field has the focus a refresh would overwrite a half-typed number.
    if (!edSimpleKonto->hasFocus())
        edSimpleKonto->setText(seite->text());
    edSimpleSaldo->setText((aus ? edSSaldo : edHSaldo)->text());
    lbSimpleWaehrung->setText((aus ? lbSWaehrung : lbHWaehrung)->text());
    lbSimpleBudget->setText((aus ? lbSBudget : lbHBudget)->text());
    QLabel* info = aus ? lbSInfo : lbHInfo;
    lbSimpleInfo->setText(info->text());
    lbSimpleInfo->setPalette(info->palette());
    lbSimpleInfo->setToolTip(info->toolTip());
    lbSimpleKurz->setText((aus ? lbKurzSoll : lbKurzHaben)->text());
    // The counter side in one label: number, then balance and currency, an empty line, the short
    // text, as in "1000", "250,00 EUR", "", "Kassa".
    lbSimpleKurzBank->setText(andere->text().trimmed() + QStringLiteral("\n") + (aus ? edHSaldo : edSSaldo)->text()
                              + QStringLiteral(" ") + (aus ? lbHWaehrung : lbSWaehrung)->text() + QStringLiteral("\n\n")
                              + (aus ? lbKurzHaben : lbKurzSoll)->text());
    SimpleFarbeSetzen();
}

void TfmBuchenD::SimpleFarbeSetzen()
{
    if (!beBrutto)
        return;
    for (TBetragEingabeComp* be : {beNetto, beMwst, beBrutto})
        for (QLineEdit* zeile : {ErsteZeile(be), ZweiteZeile(be)}) {
            if (!zeile)
                continue;
            QPalette p = zeile->palette();
            // Outside the simple mode the normal base colour is put back, so no tint stays behind
            // after a change of document type.
            p.setColor(QPalette::Base, !SimpleSichtbar() ? QApplication::palette(zeile).color(QPalette::Base)
                                           : IstAusgabe()  ? FarbeAusgabe()
                                                           : FarbeEinnahme());
            zeile->setPalette(p);
        }
}
