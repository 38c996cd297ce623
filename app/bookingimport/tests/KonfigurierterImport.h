#pragma once
// The shipped configuration ImpExp.cfg as a run of the program uses it: loaded from beside the
// program and registered for the test's length, the engine's messages collected; text read
// through the engine's reader, and the vouchers of the journal.

#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/forms/FImpExporter.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/ImpExpMsg.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

struct TKonfigurierterImport {
    TKonfigurierterImport()
    {
        config = TfmImpExporter::CreateImpExpConfig(QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg"));
        glbImpExpConfigMain = config.get();
        config->RegisterAll();
        alteSenke = SetIEMsgSink([this](const TIEMsg& m) { meldungen << m.Text(); });
    }
    ~TKonfigurierterImport()
    {
        SetIEMsgSink(alteSenke);
        config->UnregisterAll();
        glbImpExpConfigMain = nullptr;
    }
    TKonfigurierterImport(const TKonfigurierterImport&) = delete;
    TKonfigurierterImport& operator=(const TKonfigurierterImport&) = delete;

    // A line identifier with its level and the text format its lines are read with.
    struct TFormat {
        QString kennung;
        int32_t level;
        TBaseImpExpFormat* format;
    };
    // Reads the text (data lines, CR LF; with formats, lines laid out by them) through the
    // engine's reader; the rejected lines come back.
    static QStringList Importieren(QByteArray in, const std::vector<TFormat>& formate = {})
    {
        QBuffer inBuf(&in);
        inBuf.open(QIODevice::ReadOnly);
        QByteArray err;
        QBuffer errBuf(&err);
        errBuf.open(QIODevice::WriteOnly);
        {
            TImpExporterReadFromStream r(&inBuf, &errBuf);
            for (const TFormat& f : formate)
                r.AddImpExpFormat(f.kennung, f.level, f.format);
            r.StartReading();
        }
        EXPECT_FALSE(TransactionActive());
        return QString::fromLatin1(err).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    std::unique_ptr<TImpExporterConfig> config;
    QStringList meldungen;
    TIEMsgSink alteSenke;
};

// The vouchers of the journal, by their IDs.
inline std::vector<int32_t> JournalKoepfe()
{
    std::vector<int32_t> r;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        r.push_back(h.fID);
    return r;
}

// Every record of the configuration's table written through the engine's writer; mitUnterzeilen
// as the extended export writes them (the records its reference fields name as lines of their own).
inline QByteArray KonfigurierterExport(const QString& konfiguration, bool mitUnterzeilen)
{
    QByteArray out;
    QBuffer outBuf(&out);
    outBuf.open(QIODevice::WriteOnly);
    TImpExporterWriteToStream w(&outBuf);
    std::unique_ptr<TRecord> root(dynamic_cast<TRecord*>(CreateRegisteredObject(konfiguration)));
    EXPECT_NE(root, nullptr);
    if (root)
        w.WriteMany(konfiguration, root.get(), mitUnterzeilen);
    return out;
}

// Debit minus credit of the account's home-currency year balances.
inline Currency Jahressaldo(int32_t konto)
{
    Currency s;
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        if (j.fKonto_ID == konto && j.fFremdwaehrung_ID == 0)
            s += Currency(j.fSoll_Umsatz) - Currency(j.fHaben_Umsatz);
    return s;
}
