#include "app/masterdata/FJournalZeileD.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/StammLesen.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

std::function<bool()>& TfmJournalZeileD::ArchivAktiv()
{
    static std::function<bool()> aktiv;
    return aktiv;
}

TfmJournalZeileD::TfmJournalZeileD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmJournalZeileD"));
    setWindowTitle(QStringLiteral("Buchungstext Editor"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TJournalZeile::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    auto* form = new QFormLayout;
    vl->addLayout(form);
    edBelegart = new TMkEdit(pnClient);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    lbBelegart = new QLabel(pnClient);
    lbBelegart->setObjectName(QStringLiteral("lbBelegart"));
    auto* la = new QLabel(QStringLiteral("Belegart:"), pnClient);
    la->setBuddy(edBelegart);
    form->addRow(la, edBelegart);
    form->addRow(QString(), lbBelegart);
    edBelegdatum = new TDateEditEx(pnClient);
    edBelegdatum->setObjectName(QStringLiteral("edBelegdatum"));
    form->addRow(QStringLiteral("Belegdatum:"), edBelegdatum);
    edBelegnummer = new QLineEdit(pnClient);
    edBelegnummer->setObjectName(QStringLiteral("edBelegnummer"));
    edBelegnummer->setMaxLength(20);
    form->addRow(QStringLiteral("Bel.Nr.:"), edBelegnummer);
    edBuchungstext = new TMkMemo(pnClient);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    edBuchungstext->Data()->SetDataSource(dsDataSource);
    edBuchungstext->Data()->SetFieldName(QStringLiteral("Buchungstext"));
    form->addRow(QStringLiteral("Buchungstext:"), edBuchungstext);
    pnBelegarchiv = new QWidget(pnClient);
    pnBelegarchiv->setObjectName(QStringLiteral("pnBelegarchiv"));
    auto* al = new QHBoxLayout(pnBelegarchiv);
    al->addWidget(new QLabel(QStringLiteral("Archivbeleg:"), pnBelegarchiv));
    edExtBelegnummer = new TMkEdit(pnBelegarchiv);
    edExtBelegnummer->setObjectName(QStringLiteral("edExtBelegnummer"));
    btShowBeleg = new QPushButton(QStringLiteral("Anzeigen"), pnBelegarchiv);
    btShowBeleg->setObjectName(QStringLiteral("btShowBeleg"));
    al->addWidget(edExtBelegnummer);
    al->addWidget(btShowBeleg);
    vl->addWidget(pnBelegarchiv);
    auto* ol = new QHBoxLayout;
    nbSollOeNB = new QPushButton(QStringLiteral("Soll OeNB"), pnClient);
    nbSollOeNB->setObjectName(QStringLiteral("nbSollOeNB"));
    nbHabenOeNB = new QPushButton(QStringLiteral("Haben OeNB"), pnClient);
    nbHabenOeNB->setObjectName(QStringLiteral("nbHabenOeNB"));
    ol->addWidget(nbSollOeNB);
    ol->addWidget(nbHabenOeNB);
    ol->addStretch(1);
    vl->addLayout(ol);
    connect(nbSollOeNB, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { OeNBBearbeiten(true); }); });
    connect(nbHabenOeNB, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { OeNBBearbeiten(false); }); });
    connect(edBelegart, &QLineEdit::editingFinished, this, [this] {
        const auto b = BelegartSuchen(edBelegart->text());
        lbBelegart->setText(b ? b->LBezeichnung().trimmed() : QString());
    });
    // One line is edited, never stepped through or deleted here.
    nbDelete->hide();
    sbPrev->hide();
    sbNext->hide();
    for (QAction* a : {miFirst, miPrev, miNext, miLast, miDelete})
        a->setVisible(false);
    activeControls->activeAtChange = edBuchungstext;
}

TfmJournalZeileD::~TfmJournalZeileD() = default;

TJournalZeile* TfmJournalZeileD::JournalZeile() const { return static_cast<TJournalZeile*>(dsDataSource->GetDataRec()); }

std::unique_ptr<TBaseBelegart> TfmJournalZeileD::BelegartSuchen(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return nullptr;
    bool zahl = false;
    const int code = t.toInt(&zahl);
    auto b = std::make_unique<TBaseBelegart>();
    if (zahl && code != 0)
        b->SetKeyCode(code);
    else
        b->SetKeyMatchcode(t);
    b->GetPB()->SetStatusFilter({4});
    b->GetPB()->Get(5);
    return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
}

QString TfmJournalZeileD::AblagePfad(const QString& ordner, const QString& dateiname)
{
    // Whatever path the drop names, the file stays inside the folder.
    QString name = QFileInfo(QString(dateiname).replace(u'\\', u'/')).fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Beleg");
    return QDir(ordner).filePath(name);
}

void TfmJournalZeileD::Load()
{
    TFormCustomDetail::Load();
    fKopf = StammLiesID<TJournalHeader>(JournalZeile()->fJouHead_ID);
    const auto art = fKopf ? StammLiesID<TBaseBelegart>(fKopf->fBelegart_ID) : nullptr;
    fOrigBelegart = art ? art->LBezeichnung().trimmed() : QString();
    edBelegart->setText(fOrigBelegart);
    lbBelegart->setText(fOrigBelegart);
    fOrigExterneUID = fKopf ? fKopf->LExterneUID().trimmed() : QString();
    edExtBelegnummer->setText(fOrigExterneUID);
    if (fKopf) {
        edBelegdatum->SetAsDateTime(fKopf->LBelegdatum());
        edBelegnummer->setText(fKopf->LBelegnummer_Alt().trimmed());
    }
    for (QWidget* w : {static_cast<QWidget*>(edBelegdatum), static_cast<QWidget*>(edBelegnummer)}) {
        w->setVisible(fStornoMode);
        if (auto* f = qobject_cast<QFormLayout*>(w->parentWidget()->layout()->itemAt(0)->layout()))
            if (QWidget* l = f->labelForField(w))
                l->setVisible(fStornoMode);
    }
    pnBelegarchiv->setVisible(ArchivAktiv() && ArchivAktiv()());
    TBaseKontoBewegung* soll = JournalZeile()->LSollKontoRec();
    TBaseKontoBewegung* haben = JournalZeile()->LHabenKontoRec();
    fSollBewegung = soll ? int32_t(soll->fID) : 0;
    fHabenBewegung = haben ? int32_t(haben->fID) : 0;
    const bool mitSoll = !fStornoMode && OeNBMeldung(fSollBewegung);
    const bool mitHaben = !fStornoMode && OeNBMeldung(fHabenBewegung);
    nbSollOeNB->setVisible(mitSoll);
    nbHabenOeNB->setVisible(mitHaben);
    // Without either button the form is a row shorter.
    if (!mitSoll && !mitHaben && !fOeNBGekuerzt) {
        resize(width(), height() - nbSollOeNB->sizeHint().height());
        fOeNBGekuerzt = true;
    } else if ((mitSoll || mitHaben) && fOeNBGekuerzt) {
        resize(width(), height() + nbSollOeNB->sizeHint().height());
        fOeNBGekuerzt = false;
    }
}

bool TfmJournalZeileD::OeNBMeldung(int32_t kontoBewegungID)
{
    const auto bew = StammLiesID<TBaseKontoBewegung>(kontoBewegungID);
    if (!bew)
        return false;
    if (bew->fOeNB_Leistungsart_ID != 0)
        return true;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4});
    konto.SetKeyKonto_ID(bew->fKonto_ID);
    konto.GetPB()->Get(5);
    if (konto.GetPB()->status() != 0 || konto.LKontoart_Nr() != kaSachkonto)
        return false;
    const auto sk = StammLiesID<TBaseSachkonto>(konto.fSachkonto_ID);
    return sk && sk->fOeNB_Leistungsart_ID != 0;
}

void TfmJournalZeileD::OeNBBearbeiten(bool soll)
{
    auto bew = StammLiesID<TKontoBewegung>(soll ? fSollBewegung : fHabenBewegung);
    if (bew)
        TfmOenbKontoeinstellung::Edit(bew.get());
}

void TfmJournalZeileD::Validate()
{
    if (!BelegartSuchen(edBelegart->text()))
        EValidationViolation::CreateAndRaise(QStringLiteral("Belegart darf nicht leer sein!"), 0, edBelegart);
}

void TfmJournalZeileD::Save()
{
    if (!fKopf)
        return;
    const auto art = BelegartSuchen(edBelegart->text());
    if (fStornoMode) {
        // A reversal only collects the archive document; the line is written by its caller.
        fKopf->SExterneUID(edExtBelegnummer->text().trimmed());
        return;
    }
    TFormCustomDetail::Save();
    fBelegartGeaendert = art && art->fID != fKopf->fBelegart_ID;
    const bool archivGeaendert = edExtBelegnummer->text().trimmed() != fOrigExterneUID;
    if (fBelegartGeaendert || archivGeaendert) {
        RunInTransaction([&] {
            TJournalHeader h;
            h.SetKeyID(fKopf->fID);
            h.GetPB()->Get(5);
            if (art)
                h.fBelegart_ID = art->fID;
            h.SExterneUID(edExtBelegnummer->text().trimmed());
            h.GetPB()->Update();
        });
    }
}

void TfmJournalZeileD::DoOk()
{
    TFormCustomDetail::DoOk();
    if (ModalResult() != mrOk || !fBelegartGeaendert || !fKopf)
        return;
    // The open items this voucher created carry its document type too.
    const auto art = BelegartSuchen(edBelegart->text());
    std::vector<int32_t> bewegungen;
    TBaseKontoBewegung kb;
    kb.SetKeyRJournal_Header(fKopf->fID);
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == fKopf->fID; kb.GetPB()->Next())
        bewegungen.push_back(kb.fID);
    std::vector<int32_t> opBew;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({9});
    for (ob.GetPB()->First(); ob.GetPB()->status() == 0; ob.GetPB()->Next())
        if (ob.LOP_Bearbeitung_Nr() == opBildung && std::find(bewegungen.begin(), bewegungen.end(), int32_t(ob.fKontoBew_ID)) != bewegungen.end())
            opBew.push_back(ob.fID);
    if (opBew.empty() || !art
        || UiServices().MessageDlg(QStringLiteral("Belegart im OP auch ändern?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    RunInTransaction([&] {
        for (int32_t id : opBew) {
            auto b = StammLiesID<TBaseOPBewegung>(id);
            if (!b)
                continue;
            b->fBelegart_ID = art->fID;
            b->GetPB()->Update();
            if (auto h = StammLiesID<TBaseOPHeader>(b->fOPHeader_ID)) {
                h->fBelegart_ID = art->fID;
                h->GetPB()->Update();
            }
        }
    });
}

bool TfmJournalZeileD::Zeigen(int32_t journalZeileID, bool stornoMode)
{
    std::unique_ptr<TfmJournalZeileD> d(TFormBaseDetail::CreateForParent<TfmJournalZeileD>(nullptr, nullptr));
    d->SetStornoMode(stornoMode);
    int8_t k = 0;
    TBaseJournalZeile::MakeKeyID(k, d->keyBuffer, journalZeileID);
    d->keyNo = uint8_t(k);
    return d->ShowData(dmChange) == mrOk;
}
