/*
 * Lists the archives received in one folder, lets the user choose among them and restores each
 * chosen one into the client whose code is in its file name. Einlesen drives the run: the dialog's
 * FormShow has the list filled, OK copies the check marks back into the items, and the list is
 * then moved out of the dialog and worked through in order. An item makes its client when there is
 * none, runs the restore dialog, names a new client after the restored company record and finally
 * moves the archive away. The restore closes and opens databases, so records are released before
 * it and read again afterwards, and Einlesen has all windows closed first.
 */
#include "app/consolidation/TVBAutoRuecksicherung.h"

#include "app/services/DBSichern.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/QxrLibDatei.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// A client the association's restore made: its name is the member company's "HD " name.
bool vomVerband(const DFibuKl::TMandant& m) { return m.LBezeichnung().startsWith(QStringLiteral("HD ")); }

// Answers null when the code leads to no record. The filter lets that outcome be seen through
// status() here, so callers test the pointer alone.
std::unique_ptr<DFibuKl::TMandant> mandantLesen(int32_t code)
{
    auto m = std::make_unique<DFibuKl::TMandant>();
    m->GetPB()->SetStatusFilter({4});
    m->SetKeyCode(code);
    m->GetPB()->Curr();
    return m->GetPB()->status() == 0 ? std::move(m) : nullptr;
}

// A relative folder is resolved against the clients' base folder, an absolute one stays as it is.
// With the base "D:/Daten/", the entry "12\" becomes "D:/Daten/12/". cleanPath drops a trailing
// separator, so exactly one is added and file names can be appended directly.
QString absoluterOrdner(const DFibuKl::TMandant& m)
{
    QString ordner = m.LOrdner().trimmed();
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    return QDir::cleanPath(QDir(basis).absoluteFilePath(ordner)) + u'/';
}

// The archive goes into "backup" beside it; an older one of that name becomes ".bak".
void ablegen(const QString& archiv)
{
    const QFileInfo f(archiv);
    const QString ordner = f.absolutePath() + QStringLiteral("/backup/");
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    const QString ziel = ordner + f.fileName();
    const QString bak = ordner + f.completeBaseName() + QStringLiteral(".bak");
    // QFile::rename does not replace an existing file, so the way is cleared from the oldest to
    // the newest: the ".bak" goes, the previous archive takes its name, then the new one moves in.
    // For FIBU0012.zip one older generation remains, as FIBU0012.bak.
    QFile::remove(bak);
    if (QFileInfo::exists(ziel) && !QFile::rename(ziel, bak))
        throw Exception(QStringLiteral("%1 kann nicht umbenannt werden.").arg(QDir::toNativeSeparators(ziel)));
    if (!QFile::rename(archiv, ziel))
        throw Exception(QStringLiteral("%1 kann nicht nach %2 verschoben werden.").arg(QDir::toNativeSeparators(archiv), QDir::toNativeSeparators(ordner)));
}

} // namespace

int32_t TTVBAutoRuecksicherung::CodeAusName(const QString& dateiname)
{
    // Exactly four characters are read, so the code has to be padded with zeros: "FIBU12.zip"
    // yields "12.z", which is no number and gives 0.
    bool ok = false;
    const int32_t code = QFileInfo(dateiname).fileName().mid(4, 4).toInt(&ok);
    return ok ? code : 0;
}

void TTVBAutoRuecksicherung::FillList()
{
    Items.clear();
    const QDir dir(Ordner);
    // QDir compares name filters without regard to case unless told otherwise, so "fibu0012.zip"
    // is found too.
    const QFileInfoList dateien = dir.entryInfoList({QStringLiteral("FIBU*.ZIP")}, QDir::Files | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : dateien) {
        auto item = std::make_unique<TTVBAutoRuechsicherungItm>();
        item->FileName = f.absoluteFilePath();
        item->MandantCode = CodeAusName(f.fileName());
        const std::unique_ptr<DFibuKl::TMandant> m = item->MandantCode ? mandantLesen(item->MandantCode) : nullptr;
        item->MandantExists = m != nullptr;
        item->MandantBez = m ? m->LBezeichnung().trimmed() : QString();
        // An archive would overwrite a client the association's restore did not make: never
        // without the user checking it himself.
        item->Checked = item->MandantCode != 0 && (!m || vomVerband(*m));
        Items.push_back(std::move(item));
    }
}

// Only a restore that answers false is noted and the loop goes on; an exception leaves the loop,
// and the archives after it are not tried.
QStringList TTVBAutoRuecksicherung::StartRuecksichern()
{
    QStringList fehler;
    for (auto& item : Items)
        if (item->Checked && !item->StartRuecksichern())
            fehler << item->FileName;
    return fehler;
}

// Answers false when the dialog reports no success; errors around it are raised. In both cases the
// archive stays in its folder and is listed again next time, since it is moved only as the last
// step.
bool TTVBAutoRuechsicherungItm::StartRuecksichern()
{
    // Looked up again instead of trusting MandantExists, which dates from the filling of the list.
    std::unique_ptr<DFibuKl::TMandant> m = mandantLesen(MandantCode);
    const bool neu = !m;
    if (neu) {
        const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
        QString ordner = PfadAusIni(QStringLiteral("Mandant"));
        if (ordner.isEmpty())
            ordner = basis;
        // For code 12 without an ini path and with the base "D:/Daten/" this gives "D:/Daten/12/",
        // which is then stored as "12/"; absoluterOrdner turns it back into the full path below.
        ordner += QString::number(MandantCode) + u'/';
        // Below the clients' folder it is kept relative, as the program's own clients are.
        if (!basis.isEmpty() && ordner.startsWith(basis, Qt::CaseInsensitive))
            ordner = ordner.mid(basis.size());
        m = std::make_unique<DFibuKl::TMandant>();
        m->Init();
        m->fCode = MandantCode;
        m->SOrdner(ordner);
        m->fAktiv = true;
        // The new client is committed on its own before the dialog runs, so a failed restore
        // cannot roll it back; it has to be removed explicitly further down.
        BeginTransaction();
        try {
            m->GetPB()->Insert();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
    // Folder and matchcode are copied out while the record still exists; the dialog and the later
    // steps work with these copies.
    const QString ordner = absoluterOrdner(*m);
    const QString matchcode = m->LMatchcode();
    // The restore closes and opens the databases again: no record of before is used after it.
    m.reset();
    bool ok = false;
    {
        // The dialog lives in its own block and is destroyed before the client is read again; its
        // result is kept in ok.
        std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
        fm->SetMandant(MandantCode, matchcode);
        fm->fSystemOrdner = DBSichernOrdner((*DSystem::Unit().global)->fLocation);
        fm->fProgOrdner = DBSichernOrdner((*DFibu::Unit().global)->fLocation);
        fm->fMandantOrdner = ordner;
        fm->fDefaultPath = DBSichernOrdner(QFileInfo(FileName).absolutePath());
        fm->edQuelle->setText(FileName);
        fm->fAutoStart = true;
        fm->fAutoClose = true;
        fm->SetTopLeftCenteredToMainForm();
        fm->ShowModal();
        // The dialog closes itself with OK also after a failure, which it has shown.
        ok = fm->fErfolgreich;
    }
    m = mandantLesen(MandantCode);
    if (!m)
        throw Exception(QStringLiteral("Mandant %1 ist nicht vorhanden!").arg(MandantCode));
    if (!ok) {
        // Only a client made in this call is removed, and only while its folder holds no RCB.DDD;
        // otherwise the entry stays.
        if (neu && !QFileInfo::exists(ordner + QStringLiteral("RCB.DDD"))) {
            // the client made for the archive goes again with it
            BeginTransaction();
            try {
                m->GetPB()->Remove();
                EndTransaction();
            } catch (...) {
                // A failed removal is rolled back and not raised: the caller still gets false for
                // the archive.
                AbortTransaction();
            }
        }
        return false;
    }
    if (neu) {
        // The new client takes the member company's name, its matchcode that name without "HD ".
        const bool offen = dbMandant != nullptr;
        // The path has to be copied before CloseDB, as it is needed to open the former client
        // again on both the normal and the error path.
        const QString zurueck = offen ? dbMandant->fLocation : QString();
        if (offen)
            DMandant::CloseDB();
        QString name;
        try {
            DMandant::OpenDBNurLesen(ordner);
            {
                // released before its database closes
                TBaseFirma f;
                f.GetPB()->SetStatusFilter({9});
                f.GetPB()->First();
                if (f.GetPB()->status() == 0)
                    name = f.LName_1().trimmed();
            }
            DMandant::CloseDB();
        } catch (...) {
            DMandant::CloseDB();
            if (offen)
                DMandant::OpenDBNurLesen(zurueck);
            throw;
        }
        if (offen)
            DMandant::OpenDBNurLesen(zurueck);
        BeginTransaction();
        try {
            // The record is read again by its code after the change of databases, so that the
            // update starts from its current state.
            m->GetPB()->SetStatusFilter({4});
            m->SetKeyCode(MandantCode);
            m->GetPB()->Curr();
            m->SBezeichnung(name);
            // "HD Musterort" is kept whole as the name and gives the matchcode "Musterort". The
            // prefix in the name is what vomVerband looks for, so the next archive for this client
            // is checked from the start.
            m->SMatchcode((name.startsWith(QStringLiteral("HD ")) ? name.mid(3) : name).trimmed());
            m->GetPB()->Update();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    }
    ablegen(FileName);
    return true;
}

TfmTVBAutoRuecksicherung::TfmTVBAutoRuecksicherung(QWidget* owner)
    : TFormBaseDetail(owner), FAuto(std::make_unique<TTVBAutoRuecksicherung>())
{
    setObjectName(QStringLiteral("fmTVBAutoRuecksicherung"));
    SetCaption(QStringLiteral("Automatische Rücksicherung"));
    auto* haupt = new QVBoxLayout(this);
    lvDaten = new QTreeWidget(this);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    lvDaten->setHeaderLabels({QStringLiteral("Mandant"), QStringLiteral("File"), QStringLiteral("Existiert")});
    haupt->addWidget(lvDaten, 1);
    auto* unten = new QHBoxLayout;
    haupt->addLayout(unten);
    unten->addStretch(1);
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    unten->addWidget(nbOK);
    unten->addWidget(nbAbbrechen);
    connect(nbOK, &QPushButton::clicked, this, [this] {
        // Row i belongs to item i because FormShow adds the rows in list order and the tree is not
        // sorted. Sorting the tree would assign the marks to the wrong archives.
        for (int i = 0; i < lvDaten->topLevelItemCount() && i < int(FAuto->Items.size()); ++i)
            FAuto->Items[size_t(i)]->Checked = lvDaten->topLevelItem(i)->checkState(0) == Qt::Checked;
        SetModalResult(mrOk);
    });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(620, 320);
}

TfmTVBAutoRuecksicherung::~TfmTVBAutoRuecksicherung() = default;

// The folder must be set before the dialog is shown, because the list is read here. Showing it
// again reads the folder anew and resets the marks to their defaults.
void TfmTVBAutoRuecksicherung::FormShow()
{
    TFormBaseDetail::FormShow();
    FAuto->FillList();
    lvDaten->clear();
    for (const auto& item : FAuto->Items) {
        auto* z = new QTreeWidgetItem(lvDaten);
        z->setText(0, QString::number(item->MandantCode));
        z->setText(1, item->MandantExists ? item->MandantBez : QDir::toNativeSeparators(item->FileName));
        z->setText(2, item->MandantExists ? QStringLiteral("JA") : QStringLiteral("NEIN"));
        z->setCheckState(0, item->Checked ? Qt::Checked : Qt::Unchecked);
    }
}

namespace TVBAutoRuecksicherung {

// Nothing is closed until the user has confirmed the list: cancelling, or a window that may not
// close, returns with everything as it was.
void Einlesen(QWidget* main, const std::function<bool()>& alleFensterSchliessbar, const std::function<void()>& alleFensterSchliessen,
              const std::function<void()>& mandantWiederOeffnen)
{
    Q_UNUSED(main);
    if (alleFensterSchliessbar && !alleFensterSchliessbar())
        return;
    const QString ordner = PfadAusIni(QStringLiteral("AutoRuecksicherung"));
    if (ordner.isEmpty())
        throw Exception(QStringLiteral("Im Abschnitt [Pfade] der Programmeinstellungen ist kein Ordner \"AutoRuecksicherung\" eingetragen."));
    std::unique_ptr<TTVBAutoRuecksicherung> auto_;
    {
        std::unique_ptr<TfmTVBAutoRuecksicherung> fm(TFormBase::CreateForm<TfmTVBAutoRuecksicherung>());
        fm->SetOrdner(ordner);
        fm->SetTopLeftCenteredToMainForm();
        if (fm->ShowModal() != mrOk)
            return;
        // The list is taken out of the dialog so that it outlives it; the restores run after the
        // dialog is gone.
        auto_ = fm->Uebernehmen();
    }
    if (alleFensterSchliessen)
        alleFensterSchliessen();
    QStringList fehler;
    try {
        fehler = auto_->StartRuecksichern();
    } catch (...) {
        // The client is opened again on the error path too, before the exception goes on;
        // otherwise the program would be left without the client it had.
        if (mandantWiederOeffnen)
            mandantWiederOeffnen();
        throw;
    }
    if (mandantWiederOeffnen)
        mandantWiederOeffnen();
    if (!fehler.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Folgende Sicherungen wurden nicht rückgesichert:\r\n") + fehler.join(QStringLiteral("\r\n")),
                                mtWarning, mbOKOnly, 0);
}

} // namespace TVBAutoRuecksicherung
