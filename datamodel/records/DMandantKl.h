#pragma once
// The base of every settings view of the client database: a view owns one row of table
// Mandanteinstellungen, found by its row kind and generic key, and keeps its options at fixed
// byte offsets inside the row's data area. A view always stands on a stored row: reading a view
// whose row is missing stores the row with the view's defaults first.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <utility>

// The row kinds; rows store the ordinal, so the numbering is fixed (6 and 7 stay unused).
enum TMandanteinstellungenEinstellung : int8_t {
    seInland = 0,
    seAnzeige = 1,
    seVorbild = 2,
    seVOZILaufnummern = 3,
    seVOZIFibuEinstellungen = 4,
    seVOZISystemeinstellung = 5,
    seFIBUSkontoEinst = 8,
    seFIBUDivEinst = 9,
    seVOZIDivEinst = 10,
    seVOZISystemeinstellung_2 = 11,
    seFIBUDivEinst2 = 12,
    seFIBUDivEinst3 = 13,
    seVOZISystemeinstellung_3 = 14,
    seVOZISystemeinstellung_4 = 15,
};

class TMandanteinstellungen : public TBaseMandanteinstellungen {
    QK_OBJECT(TMandanteinstellungen, TBaseMandanteinstellungen, TRecordClassInfo)
public:
    // The size of the data area every view lays its options out in.
    static constexpr int GenDataSize = int(sizeof(TBaseMandanteinstellungenRow::fGenData));

    // A view positioned on its row: reads the row, or stores it with the view's defaults (its
    // ReInit) inside a transaction of its own when it is missing. A failed insert raises
    // EMkError. The view's constructor only builds the object: the reading needs the view's
    // own GetEinstellung and GetGenKey, which a constructor cannot call.
    template <class View, class... Args>
    static std::unique_ptr<View> CreateAndInit(Args&&... args)
    {
        auto view = std::make_unique<View>(std::forward<Args>(args)...);
        static_cast<TMandanteinstellungen*>(view.get())->LeseOderErzeuge();
        return view;
    }

    void Init() override;

    // The view's row kind and generic key (the base: seInland and the empty key). They answer
    // from the class (or from program state), never from the row's bytes.
    virtual int8_t GetEinstellung() const { return seInland; }
    virtual QString GetGenKey() const { return QString(); }

    // The key fields := the view's kind and key; that key becomes current in the position block.
    void SetKey();
    // The key number and key buffer of the view's row.
    void MakeKey(int8_t& KeyNo, TKeyBuffer& Key) const;
    // Whether the view's own row exists (key-only read); KeyNo and Key name that row either way.
    bool GetRecExists(int8_t& KeyNo, TKeyBuffer& Key) const;
    // Whether the row (aEinstellung, aGenKey) exists (key-only read); KeyNo and Key name that
    // row either way.
    static bool GetEinstellungExists(int8_t& KeyNo, TKeyBuffer& Key, int8_t aEinstellung, const QString& aGenKey);

    // ---- the data area: every view reads and writes its options through these.
    // 4-byte little-endian signed integers.
    int32_t LGenInt(int offset) const;
    void SGenInt(int offset, int32_t value);
    // Single bytes: small counts (signed), flags (any byte but 0 is true; true stores 1).
    int8_t LGenShortint(int offset) const;
    void SGenShortint(int offset, int8_t value);
    bool LGenFlag(int offset) const;
    void SGenFlag(int offset, bool value);
    // Texts of width bytes (Windows-1252): blank-padded and cut on writing, right-trimmed on
    // reading.
    QString LGenText(int offset, int width) const;
    void SGenText(int offset, int width, const QString& value);
    // One-character codes: the first character of the text, a blank for the empty text.
    QString LGenChar(int offset) const;
    void SGenChar(int offset, const QString& value);
    // Whether the first byte at offset is 0 (an area never written).
    bool GenIstLeer(int offset) const;

protected:
    // The designed constructor body (CreateAndInit runs it once the object is whole).
    void LeseOderErzeuge();

private:
    const char* GenPtr(int offset, int width) const;
    char* GenPtr(int offset, int width);
};
