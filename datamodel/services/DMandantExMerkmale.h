#pragma once
// The attribute definitions of the open client: the descriptions of every table's attributes,
// loaded once, and the properties "Merkmal_<Bezeichnung>" they add to the record classes.

#include "datamodel/core/DMandantBaseRec.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/values/PseudoProp.h"

#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

// A detached copy of one attribute description with its choices (ordered by Bezeichnung), and
// the conversions between a stored value text and the attribute's type.
class TMandantMerkmalBeschreibung : public IMerkmalBeschreibung {
public:
    struct TAuspraegung {
        int32_t ID = 0;
        QString Auspraegung;
        QString Bezeichnung;
        bool IstTrue = false;
    };

    // Reads the description's choices.
    explicit TMandantMerkmalBeschreibung(const TBaseMerkmalBeschreibung& rec);

    int32_t ID() const override { return fID; }
    QString Bezeichnung() const override { return fBezeichnung; }
    QString Defaultwert() const override;
    bool IstDefaultwert(const QString& wert) const override;
    int32_t Ordnung() const override { return fOrdnung; }
    // Typed by the attribute: yes/no, choice, integer, number, exact text, date.
    bool GleicherWert(const QString& a, const QString& b) const override;
    // Integers and numbers in their display form, every other value as stored.
    QString FormatOldStyle(const QString& wert) const override;

    QString TableName() const { return fTableName; }
    TMerkmalTyp Typ() const { return fTyp; }
    bool Versteckt() const { return fVersteckt; }
    int32_t Default_ID() const { return fDefault_ID; }
    const std::vector<TAuspraegung>& Auspraegungen() const { return fAuspraegungen; }

    bool LJaNein(const QString& s) const;
    QString SJaNein(bool v) const;
    int32_t LEnum(const QString& s) const;
    QString SEnum(int32_t ordinal) const;
    int32_t LGanzzahl(const QString& s) const;
    QString SGanzzahl(int32_t v) const { return QString::number(v); }
    double LZahl(const QString& s) const;
    QString SZahl(double v) const;
    TDateTime LDatum(const QString& s) const;
    QString SDatum(TDateTime v) const;

private:
    int32_t fID;
    QString fTableName;
    QString fBezeichnung;
    TMerkmalTyp fTyp;
    int16_t fLaenge;
    int16_t fKommastellen;
    int32_t fOrdnung;
    int32_t fDefault_ID;
    bool fVersteckt;
    std::vector<TAuspraegung> fAuspraegungen;
};

class TMandantMerkmale : public IMandantMerkmale {
public:
    // One value of an enumeration attribute, as its "_Info" property hands it out.
    class TEnumMerkmalInfo : public TPersistent {
        QK_OBJECT(TEnumMerkmalInfo, TPersistent, TClassInfo)
    public:
        TEnumMerkmalInfo(QString bezeichnung, QString auspraegung, bool standard)
            : FBezeichnung(std::move(bezeichnung)), FAuspraegung(std::move(auspraegung)), FStandard(standard)
        {
        }
        QString Bezeichnung() const { return FBezeichnung; }
        QString Auspraegung() const { return FAuspraegung; }
        bool Standard() const { return FStandard; }

    private:
        QString FBezeichnung;
        QString FAuspraegung;
        bool FStandard;
    };

    // The descriptions of one table by Bezeichnung (case-insensitive, no duplicates).
    using TMBListe = std::map<QString, std::unique_ptr<TMandantMerkmalBeschreibung>>;

    TMandantMerkmale();
    ~TMandantMerkmale() override;
    TMandantMerkmale(const TMandantMerkmale&) = delete;
    TMandantMerkmale& operator=(const TMandantMerkmale&) = delete;

    void NeuLaden();
    void Clear();
    void RegisterProp(TRecordClass cls, const TMandantMerkmalBeschreibung& mb);
    void UnregisterProp(TRecordClass cls, const TMandantMerkmalBeschreibung& mb);

    // Asserts that the record is a client record.
    QString LMerkmal(TRecord* rec, const TMandantMerkmalBeschreibung& mb);
    void SMerkmal(TRecord* rec, const TMandantMerkmalBeschreibung& mb, const QString& wert);
    // The cached description of that name for the record's table; none for other objects.
    const TMandantMerkmalBeschreibung* LMB(TObject* obj, const QString& name);
    bool HatMerkmale(TRecordClass cls);
    bool HatMerkmale(TRecord* rec) { return HatMerkmale(rec->ClassType()); }
    // In the class's own table (not mapped to the table that owns shared definitions).
    bool HatMerkmal(TRecordClass cls, const QString& name);
    bool MerkmaleAnzeigen(TRecordClass cls);

    static TRecordClass MBMasterRC(TRecordClass cls);
    static TRecordClass MBSlaveRC(TRecordClass cls);
    static QString MBTabellenname(TRecordClass cls);
    // The record class the client database registers for the table; none for an unknown table.
    static TRecordClass MBRC(const QString& tabelle);
    static TRecordClass MWRC(TRecordClass cls, bool diskriminante);
    static TRecordClass MWRC(const QString& tabelle, bool diskriminante);

    // The cache: table name (upper case) to its descriptions.
    const std::map<QString, TMBListe>& MBCache() const { return FMBCache; }

    // IMandantMerkmale
    QString MBTabellenname(TRecord* rec) override { return MBTabellenname(rec->ClassType()); }
    std::vector<const IMerkmalBeschreibung*> Beschreibungen(const QString& tabelle) override;
    uint8_t MWDiskriminante(TRecord*) override { return 0; }
    const TRecordClassInfo* MWRC(const TRecordClassInfo* cls, int index) override { return MWRC(cls, index != 0); }

private:
    const TMBListe* Liste(const QString& tabelle) const;
    const TEnumMerkmalInfo* EnumInfo(TRecord* rec, const QString& propName);

    std::map<QString, TMBListe> FMBCache;
    std::vector<std::unique_ptr<TSyntheticEnumTI>> FEnumTIs;
    std::map<uint64_t, std::unique_ptr<TEnumMerkmalInfo>> FEnumMerkmalInfos;
    // Which classes carry which properties, for the removal.
    std::vector<std::pair<TRecordClass, const TMandantMerkmalBeschreibung*>> FRegistriert;
};

// The open client's definitions; also the record base's attribute cache (mandantMerkmale of the
// core) while the client is open.
TMandantMerkmale* MandantMerkmale();
TMandantMerkmale* CreateMandantMerkmale();
void FreeMandantMerkmale();
