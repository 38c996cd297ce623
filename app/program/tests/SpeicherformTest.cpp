// How the client's files keep their records on disk: a client whose files were written in the
// form before (whole records, 8 bytes of duplicate sequence per key) opens with every record as
// it was, its books go on, and the reorganisation from the service menu rewrites every table in
// the short form with the same records.

#include "app/program/tests/ProgrammStart.h"

#include "app/services/FDBReorgD.h"
#include "base/records/MkDBAPIW.h"
#include "base/schema/DBUtils.h"
#include "datamodel/core/DSystem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

#include <dlfcn.h>
#include <sqlite3.h>

extern TDictionary* dbMandant;

using namespace programmstart;

namespace {

using Saetze = QMap<qint64, QByteArray>;

// The engine files of a folder (by their names) and their records by position, read
// through the engine's own call as any program reads them.
QMap<QString, Saetze> datensaetze(const QString& ordner)
{
    QMap<QString, Saetze> ergebnis;
    auto call = reinterpret_cast<TBtrvCallID>(dlsym(GetGlueDLLHandle(), "BTRCALLID"));
    if (!call)
        return ergebnis;
    uint8_t id[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'S', 'F', 7, 0};
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files, QDir::Name)) {
        QByteArray name = "\"" + QFile::encodeName(fi.absoluteFilePath()) + "\"";
        name.append('\0');
        uint8_t pos[128] = {};
        uint8_t key[256] = {};
        std::vector<uint8_t> daten(65535);
        int32_t len = 0;
        if (call(0, pos, daten.data(), &len, name.data(), uint8_t(name.size()), -2, id) != 0)
            continue;
        Saetze& saetze = ergebnis[fi.fileName()];
        for (int16_t op = 33;; op = 24) {
            len = int32_t(daten.size());
            if (call(op, pos, daten.data(), &len, key, 255, 0, id) != 0)
                break;
            uint32_t p = 0;
            int32_t plen = 4;
            call(22, pos, &p, &plen, key, 255, 0, id);
            saetze.insert(p, QByteArray(reinterpret_cast<const char*>(daten.data()), len));
        }
        len = 0;
        call(1, pos, nullptr, &len, nullptr, 0, 0, id);
    }
    int32_t len = 0;
    call(28, nullptr, nullptr, &len, nullptr, 0, 0, id);
    return ergebnis;
}

// Writes every engine file of the closed folder back in the form files had before: records at
// their full length (as the engine reads them), the sequences of each key from the key tables,
// 8 bytes a key, and the magic of that form.
void inAlterForm(const QString& ordner, const QMap<QString, Saetze>& saetze)
{
    for (auto it = saetze.begin(); it != saetze.end(); ++it) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ordner + it.key()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto ende = qScopeGuard([db] { sqlite3_close(db); });
        ASSERT_EQ(sqlite3_exec(db, "BEGIN; UPDATE meta SET v='mkengine-1' WHERE k='magic'", nullptr, nullptr, nullptr), SQLITE_OK);
        QList<QByteArray> tabellen;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name GLOB 'k[0-9]*' ORDER BY CAST(substr(name,2) AS INTEGER)", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            tabellen.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(db, "UPDATE rec SET data=?2,seqs=?3 WHERE id=?1", -1, &upd, nullptr);
        for (auto r = it.value().begin(); r != it.value().end(); ++r) {
            QByteArray seqs;
            for (const QByteArray& t : tabellen) {
                sqlite3_stmt* q = nullptr;
                sqlite3_prepare_v2(db, "SELECT seq FROM " + t + " WHERE id=?1", -1, &q, nullptr);
                sqlite3_bind_int64(q, 1, r.key());
                const quint64 v = sqlite3_step(q) == SQLITE_ROW ? quint64(sqlite3_column_int64(q, 0)) : 0;
                sqlite3_finalize(q);
                for (int b = 0; b < 8; ++b)
                    seqs.append(char((v >> (8 * b)) & 0xFF));
            }
            sqlite3_bind_int64(upd, 1, r.key());
            sqlite3_bind_blob(upd, 2, r.value().constData(), int(r.value().size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(upd, 3, seqs.constData(), int(seqs.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(upd), SQLITE_DONE);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(upd);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

struct Gespeichert {
    QString magic;
    int zeilen = 0, kurz = 0, alteFolgen = 0;
};

// How one engine file stores its rows: the magic, rows in the short form (text storage class),
// rows whose sequences are in the 8-bytes-a-key form.
Gespeichert gespeichert(const QString& datei)
{
    Gespeichert g;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT v FROM meta WHERE k='magic'", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        g.magic = QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT typeof(data),length(seqs) FROM rec", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++g.zeilen;
            g.kurz += QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "text";
            g.alteFolgen += sqlite3_column_int(s, 1) > 0 && sqlite3_column_int(s, 1) % 8 == 0;
        }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return g;
}

class Speicherform : public ErsterTag {};

TEST_F(Speicherform, AClientInTheFormBeforeOpensAsItWasAndTheReorganisationRewritesItShort)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "0.01"));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        mgr->CloseMandant(false);
        const QMap<QString, Saetze> vorher = datensaetze(ordner);
        ASSERT_GT(vorher.size(), 10);
        int mitSaetzen = 0;
        for (auto it = vorher.begin(); it != vorher.end(); ++it) {
            if (it.value().isEmpty())
                continue;
            ++mitSaetzen;
            const Gespeichert g = gespeichert(ordner + it.key());
            EXPECT_EQ(g.magic, QStringLiteral("mkengine-2")) << it.key().toStdString();
            EXPECT_EQ(g.alteFolgen, 0) << it.key().toStdString();
        }
        ASSERT_GT(mitSaetzen, 5) << "the records of many record classes: company, accounts, journal, movements, balances";
        ASSERT_NO_FATAL_FAILURE(inAlterForm(ordner, vorher));
        int ganz = 0;
        for (auto it = vorher.begin(); it != vorher.end(); ++it)
            if (!it.value().isEmpty())
                ganz += gespeichert(ordner + it.key()).kurz == 0;
        ASSERT_EQ(ganz, mitSaetzen) << "every file as files were before";

        // The client in the form before: every record reads as it was, and the books go on.
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120.01"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R3", "60"));
        EXPECT_EQ(saldo("2700"), betrag("180.01"));
        EXPECT_NE(gebuchteBewegung("2700", "R1"), nullptr);
        EXPECT_NE(gebuchteBewegung("2700", "R3"), nullptr);
        mgr->CloseMandant(false);
        // The files the postings wrote took the new form row by row: short rows beside the
        // whole ones they left alone.
        const QMap<QString, Saetze> gebucht = datensaetze(ordner);
        int gemischt = 0;
        for (auto it = gebucht.begin(); it != gebucht.end(); ++it) {
            if (it.value().isEmpty())
                continue;
            const Gespeichert g = gespeichert(ordner + it.key());
            gemischt += g.kurz > 0 && g.kurz < g.zeilen;
            if (g.kurz > 0) {
                EXPECT_EQ(g.magic, QStringLiteral("mkengine-2")) << it.key().toStdString();
            }
            const Saetze alt = vorher.value(it.key());
            for (auto r = alt.begin(); r != alt.end(); ++r)
                if (it.value().contains(r.key()) && it.value().value(r.key()).size() != r.value().size())
                    ADD_FAILURE() << it.key().toStdString() << ": record " << r.key() << " changed its length";
        }
        EXPECT_GT(gemischt, 0);
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);

        // The reorganisation of the client's tables from the service menu.
        QAction* eintrag = main.Aktion(QStringLiteral("Reorganisieren1"));
        ASSERT_NE(eintrag, nullptr);
        ui.services.ExpectModal(QStringLiteral("fmDBReorgD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBReorgD*>(f);
            aktiv(d);
            QTreeWidgetItem* mandant = nullptr;
            for (int i = 0; i < d->lvDBs->topLevelItemCount(); ++i)
                if (d->lvDBs->topLevelItem(i)->text(0) == dbMandant->fName)
                    mandant = d->lvDBs->topLevelItem(i);
            ASSERT_NE(mandant, nullptr);
            setzeFokus(d->lvDBs);
            for (int i = 0; i < d->lvDBs->topLevelItemCount() && d->lvDBs->currentItem() != mandant; ++i)
                taste(Qt::Key_Down);
            taste(Qt::Key_Space);
            ASSERT_EQ(mandant->checkState(0), Qt::Checked);
            setzeFokus(d->nbOk);
            taste(Qt::Key_Space);
        });
        eintrag->trigger();
        ASSERT_EQ(ui.services.Pending(), 0);
        QSet<QString> markiert;
        {
            TDBState zustand(ordner);
            zustand.Read();
            for (const QString& n : zustand.FilesToReorg())
                markiert.insert(n.toUpper());
        }
        ASSERT_GT(markiert.size(), 5);
        mgr->CloseMandant(false);
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("180.01"));
        mgr->CloseMandant(false);

        // Every table rebuilt in the short form, with the same records.
        const QMap<QString, Saetze> danach = datensaetze(ordner);
        int umgeschrieben = 0;
        for (auto it = gebucht.begin(); it != gebucht.end(); ++it) {
            if (it.value().isEmpty() || !markiert.contains(it.key().toUpper()))
                continue;
            ++umgeschrieben;
            SCOPED_TRACE(it.key().toStdString());
            QList<QByteArray> alt = it.value().values(), neu = danach.value(it.key()).values();
            std::sort(alt.begin(), alt.end());
            std::sort(neu.begin(), neu.end());
            EXPECT_EQ(neu, alt) << "the same records, byte for byte";
            const Gespeichert g = gespeichert(ordner + it.key());
            EXPECT_EQ(g.magic, QStringLiteral("mkengine-2"));
            EXPECT_EQ(g.alteFolgen, 0) << "no sequences in the form before";
        }
        EXPECT_GT(umgeschrieben, 5);
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

}  // namespace
