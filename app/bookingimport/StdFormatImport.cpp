#include "app/bookingimport/StdFormatImport.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/exchange/engine/ImpExpBase.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/LiesID.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

bool JournalLeer()
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    return h.GetPB()->status() != 0;
}

TStandardImportRahmen::TStandardImportRahmen(std::function<void(int, const QString&)> melden)
    : fMelden(std::move(melden))
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Der Import kann nicht innerhalb einer offenen Transaktion starten."));
    QString grund;
    bool darf = true, schliessen = false;
    TfmBuchenD::DarfIchBuchen(false, grund, darf, schliessen);
    if (!darf)
        throw Exception(grund.isEmpty() ? QStringLiteral("Buchen ist nicht erlaubt!") : grund);
    // A first import keeps the year balances (and with them the opening balances typed by hand):
    // only the upkeep pauses, and the end counts every movement once.
    fErsterImport = JournalLeer();
    if (fErsterImport)
        SaldenDatenLoeschen = true;
    fVorherMwstAus = MwstPruefungAusschalten;
    MwstPruefungAusschalten = true;
}

TStandardImportRahmen::~TStandardImportRahmen()
{
    if (fAbgeschlossen)
        return;
    try {
        Abschliessen();
    } catch (const std::exception& e) {
        if (fMelden)
            fMelden(8, QStringLiteral("Import: ") + QString::fromUtf8(e.what()));
    }
}

void TStandardImportRahmen::Abschliessen()
{
    if (fAbgeschlossen)
        return;
    fAbgeschlossen = true;
    MwstPruefungAusschalten = fVorherMwstAus;
    if (fErsterImport) {
        SaldenDatenLoeschen = false;
        SaldenNeuBerechnen(true);
    }
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Journalüberprüfung..."));
    TJournalKorrektur2 pruefung;
    pruefung.Start();
    if (fMelden)
        for (const auto& f : pruefung.Errors())
            for (const auto& m : f->Messages())
                fMelden(6, m->Text());
}

int LoescheImportierteBuchungen(const std::vector<int32_t>& journalHeader, const QString& importDatei)
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Die Buchungen können nicht innerhalb einer offenen Transaktion gelöscht werden."));
    int entfernt = 0;
    {
        TWaitScope warten;
        WaitIndicator().Init(0, int64_t(journalHeader.size()) - 1, QStringLiteral("Buchungen löschen."));
        BeginTransaction();
        try {
            int64_t schritt = 0;
            for (int32_t id : journalHeader) {
                WaitIndicator().Info(schritt++, QString());
                TJournalHeader h;
                if (!LiesID(h, id))
                    continue;
                h.GetPB()->Remove();
                if (h.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Beleg %1 konnte nicht gelöscht werden (Status %2)").arg(id).arg(h.GetPB()->status()));
                ++entfernt;
            }
            EndTransaction();
        } catch (...) {
            if (TransactionActive())
                AbortTransaction();
            throw;
        }
    }
    if (!importDatei.isEmpty() && QFileInfo::exists(importDatei)) {
        const QFileInfo fi(importDatei);
        const QString stamm = fi.absolutePath() + u'/' + fi.completeBaseName();
        QString err = stamm + QStringLiteral(".err");
        for (int n = 1; QFileInfo::exists(err); ++n)
            err = stamm + QStringLiteral(".%1.err").arg(n);
        if (!QFile::rename(importDatei, err))
            throw EInOutError(QStringLiteral("Die Datei %1 konnte nicht umbenannt werden.").arg(importDatei));
        const QString bak = stamm + QStringLiteral(".bak");
        if (QFileInfo::exists(bak) && !QFile::rename(bak, importDatei))
            throw EInOutError(QStringLiteral("Die Datei %1 konnte nicht umbenannt werden.").arg(bak));
    }
    return entfernt;
}
