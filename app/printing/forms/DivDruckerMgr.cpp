/*
 * Runs the printer field and its two tray fields on forms that store a printer, together with the
 * two lists they open. Binden hangs an editor's handlers on the fields, and DruckerInit must
 * follow once the form has filled in the texts, because it records them as the state to compare
 * with. Leaving or choosing in a field compares the new text with the recorded one; a real change
 * of printer empties the trays, sets the enabled states again and raises onGeaendert. The tray
 * list learns its printer from the editor just before it opens.
 */
#include "app/printing/forms/DivDruckerMgr.h"

#include "app/printing/Printerinfo.h"
#include "app/printing/forms/FFormularAuswahl.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/ListenIDs.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <mutex>

namespace {

// The browses' validation is a class function of the selection edits; registered once.
void browseFunktionenRegistrieren()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        RegisterValidateText(TFormClass::Of<TfmDruckerB>(), [](QString& t) { return TfmDruckerB::ValidateText(t); });
        RegisterValidateText(TFormClass::Of<TfmSchachtB>(), [](QString& t) { return TfmSchachtB::ValidateText(t); });
    });
}

// The first row whose caption begins with the value, else the top row; selected and focused.
void zeigen(QTreeWidget* lv, const QString& wert)
{
    QTreeWidgetItem* aktuell = nullptr;
    for (int i = 0; !wert.isEmpty() && i < lv->topLevelItemCount() && !aktuell; ++i)
        if (lv->topLevelItem(i)->text(0).startsWith(wert, Qt::CaseInsensitive))
            aktuell = lv->topLevelItem(i);
    ZeileZeigen(lv, aktuell);
}

const QString kLoeschenFrage = QStringLiteral(
    "Der Druckertreiber \"%1\" existiert nicht (mehr) auf diesem Rechner,\r\noder wurde umbenannt.\r\n"
    "Der Druckertreiber ist u.U. auf anderen Rechnern in Verwendung!\r\nSoll der Eintrag entfernt werden?");

} // namespace

// ---------------------------------------------------------------- printers

TfmDruckerB::TfmDruckerB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmDruckerB"));
    setWindowTitle(QStringLiteral("Drucker"));
    lvData->setHeaderLabels({QStringLiteral("Bezeichnung")});
    lvData->setColumnWidth(0, 300);
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] { Choose(); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { Choose(); });
}

QString TfmDruckerB::GetSelectedText()
{
    // Only an installed printer is a value; any other text leaves the list to choose from.
    for (const QString& n : Printerinfo::GetPrinterNames())
        if (n.compare(fDrucker, Qt::CaseInsensitive) == 0)
            return fDrucker;
    return QString();
}

// The rows are read anew at each show, so printers installed in the meantime appear; the row of
// the present value is selected after that.
void TfmDruckerB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    lvData->clear();
    for (const QString& n : Printerinfo::GetPrinterNames())
        new QTreeWidgetItem(lvData, {n});
    zeigen(lvData, fDrucker);
}

// Without a selected row nothing happens and the list stays open.
void TfmDruckerB::Choose()
{
    QTreeWidgetItem* zeile = lvData->selectedItems().value(0);
    if (!zeile)
        return;
    fDrucker = zeile->text(0);
    SetModalResult(mrOk);
}

// May rewrite the text. With "Lager", "Lager 2" and "Keller" installed, "ke" becomes "Keller",
// "la" is refused because two names begin with it, and "lager" is accepted although it also begins
// "Lager 2".
bool TfmDruckerB::ValidateText(QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // The default printer is a fixed name and need not be among the installed ones; its spelling
    // is brought to the constant's.
    if (t.compare(Printerinfo::kStandarddrucker, Qt::CaseInsensitive) == 0) {
        text = Printerinfo::kStandarddrucker;
        return true;
    }
    const QStringList namen = Printerinfo::GetPrinterNames();
    // Full matches are looked for before beginnings, otherwise a name that is the start of a
    // longer one could never be entered.
    for (const QString& n : namen)
        if (n.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    QString einziger;
    int treffer = 0;
    for (const QString& n : namen)
        if (n.startsWith(t, Qt::CaseInsensitive)) {
            einziger = n;
            ++treffer;
        }
    if (treffer != 1)
        return false;
    text = einziger;
    return true;
}

// ---------------------------------------------------------------- trays

TfmSchachtB::TfmSchachtB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmSchachtB"));
    setWindowTitle(QStringLiteral("Schächte"));
    lvData->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Nummer")});
    lvData->setColumnWidth(0, 220);
    lvData->setColumnWidth(1, 60);
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] { Choose(); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { Choose(); });
}

// fDrucker has to be set first, since the tray name is looked up among that printer's trays; a
// negative number means it has no such tray.
QString TfmSchachtB::GetSelectedText()
{
    return Printerinfo::GetBinNo(fDrucker, fSchachtBez) >= 0 ? fSchachtBez : QString();
}

void TfmSchachtB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    lvData->clear();
    for (const Printerinfo::TSchacht& s : Printerinfo::GetBinNames(fDrucker))
        new QTreeWidgetItem(lvData, {s.name, QString::number(s.nummer)});
    zeigen(lvData, fSchachtBez);
}

void TfmSchachtB::Choose()
{
    QTreeWidgetItem* zeile = lvData->selectedItems().value(0);
    if (!zeile)
        return;
    fSchachtBez = zeile->text(0);
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- editor

TDivDruckerMgr::TDivDruckerMgr(QObject* parent) : QObject(parent) { browseFunktionenRegistrieren(); }

TDivDruckerMgr::~TDivDruckerMgr()
{
    // The handlers capture this editor, so they must not outlive it. The QPointers turn null when
    // a field was destroyed earlier, which makes either order of destruction possible.
    // onGetBrowseClass captures nothing and can stay.
    for (const QPointer<TMkSpeedEdit>& e : fGebunden)
        if (e) {
            e->OnExit = {};
            e->onSelect = {};
            e->onInitBrowser = nullptr;
        }
}

void TDivDruckerMgr::Binden(TMkSpeedEdit* drucker, TMkSpeedEdit* schacht1, TMkSpeedEdit* schacht2,
                            QAbstractButton* loeschen, QLabel* formular)
{
    ed = drucker;
    // The trays sit at 1 and 2, matching their names; index 0 stays null.
    edSchacht[1] = schacht1;
    edSchacht[2] = schacht2;
    nbLoeschen = loeschen;
    lbFormular = formular;
    // Taken before DruckerUpdateEnabled first changes the state: a field the form had disabled at
    // this moment is never enabled by that method.
    fInitialEnabled = drucker->isEnabled();
    fGebunden[0] = drucker;
    fGebunden[1] = schacht1;
    fGebunden[2] = schacht2;
    // The label's text serves as the pattern in which InitFormularGruppe replaces "%s".
    if (formular)
        fFormat = formular->text();
    QWidget* form = drucker->window();
    drucker->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmDruckerB>(); };
    drucker->OnExit = TNotifyEvent(this, this, [this, form](QObject*) { Application().Guard(form, [this] { DruckerExit(); }); });
    drucker->onSelect = TNotifyEvent(this, this, [this, form](QObject*) { Application().Guard(form, [this] { DruckerSelect(); }); });
    for (TMkSpeedEdit* s : {schacht1, schacht2}) {
        if (!s)
            continue;
        s->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmSchachtB>(); };
        s->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) { SchachtInitBrowser(b); };
        s->OnExit = TNotifyEvent(this, this, [this, form, s](QObject*) { Application().Guard(form, [this, s] { SchachtExit(s); }); });
        s->onSelect = TNotifyEvent(this, this, [this, form, s](QObject*) { Application().Guard(form, [this, s] { SchachtSelect(s); }); });
    }
    if (loeschen)
        connect(loeschen, &QAbstractButton::clicked, this, [this, form] { Application().Guard(form, [this] { Loeschen(); }); });
}

bool TDivDruckerMgr::Bindet(const QObject* control) const
{
    // The null test comes first because tray fields that were not bound are null as well and would
    // match.
    return control && (control == ed || control == edSchacht[1] || control == edSchacht[2]);
}

void TDivDruckerMgr::DruckerInit()
{
    // The texts just read count as unchanged.
    if (ed)
        ed->setProperty("qkDruckerVorher", ed->text().trimmed());
    for (int i : {1, 2})
        if (edSchacht[i])
            edSchacht[i]->setProperty("qkSchachtVorher", edSchacht[i]->text().trimmed());
    DruckerUpdateEnabled();
}

// Sets all states from the printer's text, so it can be called at any time after Binden and
// repeatedly.
void TDivDruckerMgr::DruckerUpdateEnabled()
{
    if (!ed)
        return;
    const QString name = ed->text().trimmed();
    // With OnlyIfAdmin set, a missing system info or user counts as no administrator and locks the
    // fields.
    const bool editierbar = fInitialEnabled && (!OnlyIfAdmin || (systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator));
    // Existence is asked just for editors with a delete button and a non-empty name; otherwise the
    // printer counts as present and the field stays editable.
    bool existiert = true;
    if (nbLoeschen && !name.isEmpty())
        existiert = Printerinfo::GetPrinterExists(name);
    // A printer that is not installed here cannot be asked; it was stored as one, so it counts
    // as a printer (its entry can then be removed).
    const bool physisch = !name.isEmpty() && (!existiert || Printerinfo::IsPhysicalPrinter(name));
    // A missing printer locks its own field, and the delete button shown instead is the way to
    // empty it.
    ed->setEnabled(editierbar && existiert);
    if (nbLoeschen)
        nbLoeschen->setVisible(editierbar && physisch && !existiert);
    for (int i : {1, 2})
        if (edSchacht[i])
            edSchacht[i]->setEnabled(editierbar && existiert && physisch);
}

// The comparison comes after UpdateRecord, so it sees the text that call leaves, not the one
// typed.
void TDivDruckerMgr::DruckerExit()
{
    const QString vorher = ed->property("qkDruckerVorher").toString();
    ed->UpdateRecord(srSelectOnly);
    if (ed->text().trimmed() != vorher)
        DruckerChange();
}

void TDivDruckerMgr::DruckerSelect()
{
    const QString vorher = ed->text().trimmed();
    ed->SelectRecord(srSelectOnly);
    if (ed->text().trimmed() != vorher)
        DruckerChange();
}

// The trays' recorded texts are emptied along with the fields; otherwise merely leaving an empty
// tray field would count as another change.
void TDivDruckerMgr::DruckerChange()
{
    ed->setProperty("qkDruckerVorher", ed->text().trimmed());
    for (int i : {1, 2})
        if (edSchacht[i]) {
            edSchacht[i]->clear();
            edSchacht[i]->setProperty("qkSchachtVorher", QString());
        }
    DruckerUpdateEnabled();
    geaendert();
}

void TDivDruckerMgr::SchachtInitBrowser(TFormBaseBrowse* browser)
{
    if (auto* b = qobject_cast<TfmSchachtB*>(browser))
        b->fDrucker = ed ? ed->text().trimmed() : QString();
}

void TDivDruckerMgr::SchachtExit(TMkSpeedEdit* schacht)
{
    const QString vorher = schacht->property("qkSchachtVorher").toString();
    // A name that is a tray of the printer is accepted as it stands. It must not go through the
    // validation, as TfmSchachtB::ValidateText refuses any text that is not empty.
    if (Printerinfo::GetBinNo(ed->text().trimmed(), schacht->text()) == -1)
        schacht->UpdateRecord(srSelectOnly);
    const QString jetzt = schacht->text().trimmed();
    schacht->setProperty("qkSchachtVorher", jetzt);
    if (jetzt == vorher)
        return;
    // The following pages come from the first page's tray unless chosen otherwise.
    if (schacht == edSchacht[1] && edSchacht[2]) {
        // Recording the copied text as well keeps a later exit from the second field from
        // reporting a change. A change of the second tray does not touch the first.
        edSchacht[2]->setText(jetzt);
        edSchacht[2]->setProperty("qkSchachtVorher", jetzt);
    }
    geaendert();
}

// SchachtExit finds the change, because the recorded text is still the one from before the choice.
void TDivDruckerMgr::SchachtSelect(TMkSpeedEdit* schacht)
{
    schacht->SelectRecord(srSelectOnly);
    SchachtExit(schacht);
}

// Starts from the stored pattern each time, so a change of Gruppe shows on the next call. Outside
// 1 to 5 the label keeps its text.
void TDivDruckerMgr::InitFormularGruppe()
{
    if (lbFormular && Gruppe >= 1 && Gruppe <= 5)
        lbFormular->setText(QString(fFormat).replace(QLatin1String("%s"), Gruppen(Gruppe)));
}

void TDivDruckerMgr::Loeschen()
{
    const QString name = ed->text().trimmed();
    if (UiServices().MessageBox(kLoeschenFrage.arg(name), QStringLiteral("Frage"), MB_YESNO) != IDYES)
        return;
    // The field is disabled while its printer is missing, so it is enabled before it is emptied.
    // DruckerExit then notices the change, empties the trays and reports it.
    ed->setEnabled(true);
    ed->clear();
    DruckerExit();
    // Sets the proper states even if DruckerExit found no change, since the field was enabled by
    // force above.
    DruckerUpdateEnabled();
}

void TDivDruckerMgr::geaendert()
{
    if (onGeaendert)
        onGeaendert();
}

// ---------------------------------------------------------------- list

TDivDruckerMgr* TDivDruckerMgrList::Add(std::unique_ptr<TDivDruckerMgr> mgr)
{
    // The list holds pointers, so the address returned stays valid while the vector grows.
    fItems.push_back(std::move(mgr));
    return fItems.back().get();
}

TDivDruckerMgr* TDivDruckerMgrList::Find(const QObject* control) const
{
    for (const auto& m : fItems)
        if (m->Bindet(control))
            return m.get();
    return nullptr;
}

// Call it after the form has loaded its fields: it records the printer texts too, not just the
// trays.
void TDivDruckerMgrList::InitSchaechte()
{
    for (const auto& m : fItems)
        m->DruckerInit();
}

void TDivDruckerMgrList::InitFormulargruppen()
{
    for (const auto& m : fItems)
        m->InitFormularGruppe();
}
