// The external document number of the booking dialog: the archive document a document type
// requires (colour, hint and the save's check), the archive's choice of a document when the
// empty field is left forward, and showing the chosen document in the archive.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/services/QxrLib.h"

#include <QtGui/QAction>

#include "base/forms/Application.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

namespace {

// Ties the number in edExtBelegnummer to one of two archives: VOZera, reached through its manager,
// or the document archive, reached by name through the action manager. Where both are active,
// choosing and showing go to VOZera. The document type steers the field: its archive mode decides
// colour, hint, save check and whether leaving the empty field opens the choice.
// BelegarchivEinrichten creates the controls and has to run first; ArchivFelderAnpassen then shows
// or hides them and is repeated when the archive is activated later.
bool buchenDArchivAktiv()
{
    return glbBelegArchivAktiv || glbVOZeraMgr().Aktiv();
}

} // namespace

void TfmBuchenD::BelegarchivEinrichten()
{
    btShowBeleg = new QPushButton(QStringLiteral("..."), gbBeleg);
    btShowBeleg->setObjectName(QStringLiteral("btShowBeleg"));
    btShowBeleg->setToolTip(QStringLiteral("Beleg anzeigen"));
    btShowBeleg->setAutoDefault(false);
    btShowBeleg->setMaximumWidth(30);
    btShowBeleg->setFocusPolicy(Qt::ClickFocus);
    if (auto* raster = qobject_cast<QGridLayout*>(gbBeleg->layout()))
        raster->addWidget(btShowBeleg, 3, 2, Qt::AlignLeft);
    ConnectGuarded(btShowBeleg, &QPushButton::clicked, [this] { btShowBelegClick(); });
    // The field's own button (also F4 and Alt+Down, as on the program's choice fields) picks the document.
    acExtBelegnummerSelect = edExtBelegnummer->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    acExtBelegnummerSelect->setObjectName(QStringLiteral("acExtBelegnummerSelect"));
    acExtBelegnummerSelect->setToolTip(QStringLiteral("Beleg auswählen"));
    ConnectGuarded(acExtBelegnummerSelect, &QAction::triggered, [this] { edExtBelegnummerSelect(); });
    edExtBelegnummer->installEventFilter(this);
    Beleganzeigen1 = pmDetail->addAction(QStringLiteral("im Belegarchiv anzeigen..."));
    Beleganzeigen1->setObjectName(QStringLiteral("Beleganzeigen1"));
    ConnectGuarded(Beleganzeigen1, &QAction::triggered, [this] { Beleganzeigen1Click(); });
    // For the internal administration: the archive's information on the document, and the
    // document's status set from the voucher again.
    miArchivBelegInfo = pmDetail->addAction(QStringLiteral("Archiv Beleg Info"));
    miArchivBelegInfo->setObjectName(QStringLiteral("miArchivBelegInfo"));
    ConnectGuarded(miArchivBelegInfo, &QAction::triggered, [this] {
        // The number is read when the command runs, so it is the one in the field at that moment.
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUIDShowInfo"), {edExtBelegnummer->text().trimmed()});
    });
    miMitArchivSynchronisieren = pmDetail->addAction(QStringLiteral("mit Archiv synchronisieren"));
    miMitArchivSynchronisieren->setObjectName(QStringLiteral("miMitArchivSynchronisieren"));
    ConnectGuarded(miMitArchivSynchronisieren, &QAction::triggered, [this] { miMitArchivSynchronisierenClick(); });
    // The entries depend on focus, field content and user, so they are worked out anew each time
    // the menu opens.
    connect(pmDetail, &QMenu::aboutToShow, this, [this] { ArchivMenueAnpassen(); });
    gbBeleg->installEventFilter(this);
}

void TfmBuchenD::ArchivFelderAnpassen()
{
    const bool archiv = buchenDArchivAktiv();
    btShowBeleg->setVisible(archiv);
    btShowBeleg->setEnabled(archiv);
    // The field has two reasons to be there. With no archive but ExtBelegnummerOhneArchiv set, it
    // is visible for typing while the button that shows a document stays hidden.
    const bool feld = archiv || ExtBelegnummerOhneArchiv;
    lbExtBelegnummer->setVisible(feld);
    edExtBelegnummer->setVisible(feld);
    // During batch booking the field stays visible but locked.
    edExtBelegnummer->setEnabled(feld && !baStapelbuchenAktiv);
    // Numbers kept without an archive are typed: there is no document to choose.
    acExtBelegnummerSelect->setVisible(!ExtBelegnummerOhneArchiv);
    ExtBelegnummerTabStop();
}

bool TfmBuchenD::ExtBelegnummerFixiert() const
{
    // The mark is a dynamic property on the widget itself; before it is first set it reads as
    // false, meaning not fixed.
    return edExtBelegnummer->property("fixiert").toBool();
}

void TfmBuchenD::ExtBelegnummerFixieren(bool fixiert)
{
    edExtBelegnummer->setProperty("fixiert", fixiert);
    // A fixed field is no tab stop, so the focus policy has to follow each change of the mark.
    ExtBelegnummerTabStop();
}

void TfmBuchenD::ExtBelegnummerTabStop()
{
    bool stop = false;
    // Tab stops here just for an unfixed field outside a split, with a document type loaded and
    // the document archive active; VOZera alone does not count. The menu option then forces the
    // stop; otherwise the type needs a list of archive types and a mode other than bamOhne. The
    // function has to run again whenever one of these changes.
    if (glbBelegArchivAktiv && NoSplit() && fBelegart && !ExtBelegnummerFixiert()) {
        const bool arten = !fBelegart->LBelegarchBelegarten().trimmed().isEmpty();
        stop = miBelegarchiveingeabefeldimmeranspringen->isChecked()
            || (arten && fBelegart->LBelegarchivModus_Nr() != bamOhne);
    }
    // ClickFocus takes the field out of the tab order, while the mouse still reaches it.
    edExtBelegnummer->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfmBuchenD::ArchivLiteAktiviert()
{
    // The list now marks the vouchers that have a document.
    lvJournal->setColumnWidth(jsArchiv, 20);
    // Emptied before the list is rebuilt, so that no row is drawn from data cached while the
    // archive was off.
    FJournalZeilenCache.clear();
    UpdateListView();
    ArchivFelderAnpassen();
    VorschauOptionenAnpassen();
    AdjustBelegPreview();
}

void TfmBuchenD::ArchivMenueAnpassen()
{
    Beleganzeigen1->setVisible(glbBelegArchivAktiv);
    // The entry refers to the list's selected line, so it is open just while the list has the
    // focus.
    Beleganzeigen1->setEnabled(lvJournal->hasFocus() && edExtBelegnummer->isVisible());
    const bool intern = InternerAdmin && !edExtBelegnummer->text().trimmed().isEmpty();
    miArchivBelegInfo->setVisible(intern);
    miMitArchivSynchronisieren->setVisible(intern);
}

void TfmBuchenD::miMitArchivSynchronisierenClick()
{
    if (!fHeader)
        return;
    const QString nummer = edExtBelegnummer->text().trimmed();
    // A stored voucher is read again by its key first, so the archive is matched against the
    // record as it stands now; a new one with ID 0 has nothing to read.
    if (fHeader->fID != 0) {
        fHeader->GetPB()->SetStatusFilter({4, 9});
        fHeader->SetKeyID(fHeader->fID);
        fHeader->GetPB()->Curr();
    }
    // Set after the read, which would otherwise replace it with the stored number.
    fHeader->SExterneUID(nummer);
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {int32_t(fHeader->fID), 1, nummer, true, false});
}

void TfmBuchenD::Beleganzeigen1Click()
{
    // Without the focus in the list, the number in the entry field is meant, not the selected
    // line.
    if (!lvJournal->hasFocus()) {
        btShowBelegClick();
        return;
    }
    auto zeile = AusgewaehlteZeile();
    if (!zeile)
        return;
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyID(zeile->fJouHead_ID);
    kopf.GetPB()->Curr();
    // A header that cannot be read counts like one without a document and leads to the same
    // message.
    const QString uid = kopf.GetPB()->status() == 0 ? kopf.LExterneUID().trimmed() : QString();
    if (uid.isEmpty())
        QxrLib::InfoMeldung(QStringLiteral("Der ausgewählten Buchungszeile ist kein Beleg zugeordnet."));
    else
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {uid});
}

bool TfmBuchenD::IstBelegarchivZwingend(const TBelegart* art)
{
    // A null type is never mandatory; callers rely on this when the typed document type could not
    // be resolved.
    return art && art->LBelegarchivModus_Nr() == bamMit;
}

void TfmBuchenD::UpdateExtBelegnummerHint(const TBelegart* art)
{
    // A fixed field keeps the colour of fixing, a split's grey and a batch's locked field their own.
    if (ExtBelegnummerFixiert() || !NoSplit() || baStapelbuchenAktiv)
        return;
    QPalette p = edExtBelegnummer->palette();
    if (IstBelegarchivZwingend(art)) {
        p.setColor(QPalette::Base, FarbeBelegZwingend());
        // This text serves twice: edExtBelegnummerCheckData returns the tooltip as its error
        // message.
        edExtBelegnummer->setToolTip(QStringLiteral("Bei der Belegart [") + art->LBezeichnung().trimmed()
                                     + QStringLiteral("] muß zwingend ein Beleg im Belegarchiv angegeben werden."));
    } else {
        // Takes back the colour of a previous mandatory type by using the dialog's own background.
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        edExtBelegnummer->setToolTip(QString());
    }
    edExtBelegnummer->setPalette(p);
}

void TfmBuchenD::ExtBelegnummerSplitFarbe(bool aus)
{
    if (!buchenDArchivAktiv() || baStapelbuchenAktiv)
        return;
    // With aus false the field turns grey for a split; with aus true the grey goes and the
    // mandatory colour may return. The hint does nothing while a split is open, so that call has
    // to come after the split has ended.
    FeldFarbe(edExtBelegnummer, !aus);
    if (aus)
        UpdateExtBelegnummerHint(fBelegart.get());
}

QString TfmBuchenD::edExtBelegnummerCheckData()
{
    // An empty result means the field passes; any text is the message that objects to the save.
    if (!buchenDArchivAktiv() || !edExtBelegnummer->text().trimmed().isEmpty())
        return QString();
    std::unique_ptr<TBelegart> art;
    try {
        // Resolved from the typed text rather than taken from fBelegart, so the check fits what
        // the field shows now.
        art = BelegartZu(edBelegart->text());
    } catch (const Exception&) {
        // An unknown document type is the document-type check's to report.
    }
    if (!IstBelegarchivZwingend(art.get()))
        return QString();
    const QString hinweis = edExtBelegnummer->toolTip();
    // The tooltip can be empty, because the hint is not updated for a fixed field, in a split or
    // in a batch; the general text covers that.
    return hinweis.isEmpty() ? QStringLiteral("Für diese Belegart muß ein Beleg im Belegarchiv gwählt werden!") : hinweis;
}

void TfmBuchenD::edExtBelegnummerSelect()
{
    // Opening the choice moves the focus, which can lead back here through the field's exit; the
    // flag stops a second choice on top of the first. The guard below releases it on every return
    // and on an exception.
    if (AntiRekursExtBelegnummer)
        return;
    AntiRekursExtBelegnummer = true;
    const auto frei = qScopeGuard([this] {
        AntiRekursExtBelegnummer = false;
        edExtBelegnummer->selectAll();
    });
    if (glbVOZeraMgr().Aktiv()) {
        // Created at the first choice and then kept by the dialog for later ones.
        if (!fVOZeraHLP)
            fVOZeraHLP = std::make_unique<TVOZeraMgrFileHLP>(glbVOZeraMgr());
        // Cancelled, the field keeps what it held.
        if (!fVOZeraHLP->AddFileTOTMPWithDialog())
            return;
        fSetzt = true;
        edExtBelegnummer->setText(fVOZeraHLP->CurrExtUIDNr);
        fSetzt = false;
        SetChangeLevel(clChanged);
        fVOZeraHLP->ShowBeleg(edExtBelegnummer->text().trimmed(), false);
        return;
    }
    std::unique_ptr<TBelegart> art;
    try {
        // An unknown document type does not prevent the choice: the archive then gets an empty
        // list of types and false for multiple use.
        art = BelegartZu(edBelegart->text());
    } catch (const Exception&) {
    }
    // The archive writes the chosen document's barcode into the field.
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edExtBelegnummer),
                                        art ? art->LBelegarchBelegarten().trimmed() : QString(),
                                        art ? bool(art->fBelegarchBelMultiUse) : false});
}

void TfmBuchenD::edExtBelegnummerExit(Qt::FocusReason grund)
{
    // Just Tab forward out of an empty field leads on to the choice. Shift+Tab and the mouse leave
    // freely, and a reset of the dialog does not trigger it.
    if (DoReset || grund != Qt::TabFocusReason || !edExtBelegnummer->text().trimmed().isEmpty())
        return;
    std::unique_ptr<TBelegart> art;
    try {
        art = BelegartZu(edBelegart->text());
    } catch (const Exception&) {
    }
    if (!IstBelegarchivZwingend(art.get()))
        return;
    edExtBelegnummerSelect();
    // The cursor returns to the field even after a cancelled choice, so Tab offers the choice
    // again while the field is empty.
    FokusZurueck(edExtBelegnummer);
}

void TfmBuchenD::btShowBelegClick()
{
    const QString nr = edExtBelegnummer->text().trimmed();
    if (nr.isEmpty()) {
        QxrLib::InfoMeldung(QStringLiteral("Es wurde kein Beleg ausgewählt."));
        return;
    }
    if (glbVOZeraMgr().Aktiv()) {
        TVOZeraMgrFileHLP hlp(glbVOZeraMgr());
        hlp.ShowBeleg(nr, true);
        return;
    }
    // Only a user allowed to see booked documents sees those already assigned.
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a logged-in user the restriction applies, just as for a user lacking the right.
    const bool nurNichtZugeordnete = !(benutzer && bool(benutzer->fBelegarchiv));
    try {
        const QVariant gezeigt =
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {nr, nurNichtZugeordnete});
        // Just a valid result of false means refused; a call that returns no value at all is not
        // reported as missing permission.
        if (gezeigt.isValid() && !gezeigt.toBool())
            QxrLib::FehlerMeldung(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."));
    } catch (...) {
        // The archive's browser is not left on a document it could not show.
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {QStringLiteral("-")});
        throw;
    }
}
