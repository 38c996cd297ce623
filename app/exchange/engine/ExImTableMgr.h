#pragma once
// The selective exchange package ("zds"): single root records and every record they refer to,
// each in its own entry of the export/import database, whose two data files are packed into a zip
// archive; and its import, which pulls the records a root refers to out of the package before
// the root is written.

#include "app/exchange/engine/ExImMgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QtCore/QIODevice>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace DExpImpKl {
class TExpImpKopf;
}
class QTemporaryDir;

// The text a key is kept as in an entry: its bytes in hexadecimal, so no two keys share one.
QString ExImKeyText(const TKeyBuffer& kb);

class TExTableMgr : public TExBaseMgr {
public:
    ~TExTableMgr() override;
    // Opens (or creates) the export/import database in aDBDir and writes signature, table headers
    // and schemas; a database holding a package of another build is emptied first.
    void Start(const QString& aDBDir);
    void WriteRec(TRecord* rec);
    void WriteRoot(TRecord* rec, QIODevice* extra);
    void WritePeer(TRecord* rec, int keyNo, const TKeyBuffer& kb) override;
    // The free bytes of the caller's entry eid/sid, created when missing; what is written to the
    // stream is stored when the stream is released.
    std::unique_ptr<QIODevice> CreateStreamExtra(int16_t eid, const QString& sid);
    void Stop();
    // Packs the two data files into aFilename (".zds" added when it has no extension); a relative
    // name is taken against the program's base folder.
    void Zip(const QString& aFilename);
    // Stops and removes the working folder below the program's export folder with its contents.
    void Clear();
    // Clears, then unpacks a package into the working folder, so the next Start extends it.
    void Unzip(const QString& aFilename);
    void ExportToFile(const QString&) override { }

    QString fDBName = QStringLiteral("Temp");
    QString fDBPath;
    QStringList fDataFiles;

protected:
    QString StreamClassName() const override { return QStringLiteral("TExTableMgr"); }
    void WriteOwnProps(TCompWriter& w) const override;
    void AddOwnReaders(TCompReader& r, QHash<QString, std::function<void()>>& readers) override;

private:
    void WriteEntry(TRecord* rec, bool root, QIODevice* extra);
    bool fOpen = false;
    bool fSnapshot = false;
};

class TImTableMgr : public TImBaseMgr {
public:
    ~TImTableMgr() override;
    // Opens a package: a packed file (isZipFile) or a folder holding an unpacked one.
    void Start(const QString& aFilename, bool isZipFile);
    void Stop();
    // Imports every root entry in export order, in one transaction: a run with an error that is
    // not recoverable leaves nothing in the books.
    void ReadAllRoots();
    // Imports every entry of the table of rc, in key order, in one transaction.
    void ReadRoot(const TRecordClassInfo* rc);
    bool ReadRecByPK(TRecord* rec, const TKeyBuffer& pk);
    // The package's record of rec's table with that look-up key, imported into rec and the books.
    bool ReadRecByLUK(TRecord* rec, const TKeyBuffer& luk);
    // The next root record (of lookForClass or a class derived from it, when given) read from
    // the package without being written; the records it refers to are imported. extra receives
    // the bytes the root was exported with. None, with ok false, at the end of the roots.
    TRecord* CreateNextRec(bool& ok, QIODevice* extra, const TRecordClassInfo* lookForClass);
    // The free bytes of the caller's entry eid/sid; none when the package has no such entry. What
    // the caller changes in them is stored into the opened package when the stream is released
    // (a packed package keeps it once packed again with Zip).
    std::unique_ptr<QIODevice> CreateStreamExtra(int16_t eid, const QString& sid);
    bool ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB) override;
    void DoSecondPass();
    // Packs the package's two data files into aFilename as it stands (no extension added).
    void Zip(const QString& aFilename);
    void ImportFromFile(const QString&) override { }

    QString fDBPath;
    QStringList fDataFiles;
    bool fGeschrieben = false;

private:
    using TEintrag = std::pair<QByteArray, TTable*>;
    TExImDescr* DescrForOldId(int16_t id) const;
    bool ImportEntry(DExpImpKl::TExpImpKopf& entry, TExImDescr* d, TRecord* target);
    void Lauf(const std::function<void()>& schritte);
    std::unique_ptr<QTemporaryDir> fTmpDir;
    std::unique_ptr<TMetaTransList> fML;
    std::set<TEintrag> fLookUpList;
    std::vector<TEintrag> fCycleList;
    size_t fCycleTop = 0;
    bool fOpen = false;
    // The identifier of the root entry CreateNextRec looks at next.
    int32_t fNaechsteWurzel = 0;
};
