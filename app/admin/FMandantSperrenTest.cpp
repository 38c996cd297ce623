#include "app/admin/FMandantSperrenTest.h"

#include "app/services/AfterTransaction.h"
#include "app/services/Taetigkeit.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

TfmMandantSperrenTest::TfmMandantSperrenTest(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmMandantSperrenTest"));
    setWindowTitle(QStringLiteral("MandantSperren"));
    auto* layout = new QGridLayout(this);
    edTaetigkeit = new QLineEdit(QStringLiteral("Taetigkeit"), this);
    edTaetigkeit->setObjectName(QStringLiteral("edTaetigkeit"));
    layout->addWidget(edTaetigkeit, 0, 0, 1, 2);
    int zeile = 1;
    const auto knopf = [this, layout, &zeile](const char* name, const QString& text, int spalte, void (TfmMandantSperrenTest::*aktion)()) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QString::fromLatin1(name));
        layout->addWidget(k, zeile, spalte);
        if (spalte == 1)
            ++zeile;
        if (aktion)
            ConnectGuarded(k, &QPushButton::clicked, [this, aktion] { (this->*aktion)(); });
        return k;
    };
    nbLock = knopf("nbLock", QStringLiteral("Lock"), 0, &TfmMandantSperrenTest::Lock);
    nbUnlock = knopf("nbUnlock", QStringLiteral("Unlock"), 1, &TfmMandantSperrenTest::Unlock);
    nbBegin = knopf("nbBegin", QStringLiteral("BeginTransaction"), 0, &TfmMandantSperrenTest::Begin);
    nbEnd = knopf("nbEnd", QStringLiteral("EndTransaction"), 1, &TfmMandantSperrenTest::End);
    nbAbort = knopf("nbAbort", QStringLiteral("AbortTransaction"), 0, &TfmMandantSperrenTest::Abort);
    nbTaetigkeit = knopf("nbTaetigkeit", QStringLiteral("add taetigkeit"), 1, &TfmMandantSperrenTest::TaetigkeitHinzufuegen);
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"), 1, nullptr);
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

TfmMandantSperrenTest::~TfmMandantSperrenTest() { aufraeumen(); }

void TfmMandantSperrenTest::aufraeumen()
{
    while (fOffeneTransaktionen > 0 && TransactionActive()) {
        AbortTransaction();
        --fOffeneTransaktionen;
    }
    fOffeneTransaktionen = 0;
    if (fGesperrt) {
        fGesperrt = false;
        GlbTaetigkeitsMgr().DBEntSperren();
    }
}

void TfmMandantSperrenTest::Lock()
{
    GlbTaetigkeitsMgr().DBSperren(edTaetigkeit->text());
    fGesperrt = true;
}

void TfmMandantSperrenTest::Unlock()
{
    GlbTaetigkeitsMgr().DBEntSperren();
    fGesperrt = false;
}

void TfmMandantSperrenTest::Begin()
{
    BeginTransaction();
    ++fOffeneTransaktionen;
}

void TfmMandantSperrenTest::End()
{
    EndTransaction();
    if (fOffeneTransaktionen > 0)
        --fOffeneTransaktionen;
}

void TfmMandantSperrenTest::Abort()
{
    AbortTransaction();
    if (fOffeneTransaktionen > 0)
        --fOffeneTransaktionen;
}

void TfmMandantSperrenTest::TaetigkeitHinzufuegen()
{
    const QString jahr = QString::number(AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0);
    GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {jahr, QStringLiteral("1")});
    GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {jahr, QStringLiteral("0")});
}

void TfmMandantSperrenTest::Anzeigen()
{
    std::unique_ptr<TfmMandantSperrenTest> d(TFormBase::CreateForm<TfmMandantSperrenTest>());
    d->ShowModal();
}
