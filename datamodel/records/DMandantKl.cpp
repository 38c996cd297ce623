/*
 * Ties a settings view to its stored row and gives typed access to the options in that row's data
 * area. LeseOderErzeuge looks the row up by the kind and key the view names; when it is missing,
 * it fills in the defaults and inserts it. The existence checks use a record of their own and
 * leave the view alone. The LGen and SGen accessors reach the bytes through GenPtr, which holds
 * the bounds check.
 */
#include "datamodel/records/DMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <cstring>

QK_DEFINE_CLASS(TMandanteinstellungen, "DMandantKl")

namespace {

constexpr int16_t DMandantKlKeyNotFound = 4;
// Get Equal on the key only: the row's bytes are not read.
constexpr int16_t DMandantKlGetEqualKeyOnly = 55;

} // namespace

void TMandanteinstellungen::Init()
{
    inherited::Init();
    SGenKey(QString());
}

void TMandanteinstellungen::LeseOderErzeuge()
{
    TMkPB* pb = GetPB();
    // A missing row is an expected outcome here, so its status is let through and tested below.
    pb->InclStatusFilter({DMandantKlKeyNotFound});
    SetKey();
    pb->Get(5);
    if (pb->status() != DMandantKlKeyNotFound)
        return;
    {
        // The view keeps its block (and the tolerated status) over the re-initialisation: the
        // record layer frees a private block there.
        const bool privat = fPBIsPrivate;
        fPBIsPrivate = false;
        // Restores the flag on leaving the block, also when ReInit throws; otherwise the view
        // would go on treating its own block as shared.
        struct Zurueck {
            TRecord* r;
            bool privat;
            ~Zurueck() { r->fPBIsPrivate = privat; }
        } zurueck {this, privat};
        ReInit();
    }
    // The re-initialisation forgets the dictionary the kept block was opened in.
    GetDictionary();
    // Init empties the key, so kind and key are set again from the class before the insert.
    // Otherwise the next read would not find the new row.
    fEinstellung = GetEinstellung();
    SGenKey(GetGenKey());
    BeginTransaction();
    try {
        pb->Insert();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    SetKey();
}

void TMandanteinstellungen::SetKey() { SetKeyEinstellungGenKey(GetEinstellung(), GetGenKey()); }

void TMandanteinstellungen::MakeKey(int8_t& KeyNo, TKeyBuffer& Key) const
{
    MakeKeyEinstellungGenKey(KeyNo, Key, GetEinstellung(), GetGenKey());
}

bool TMandanteinstellungen::GetRecExists(int8_t& KeyNo, TKeyBuffer& Key) const
{
    return GetEinstellungExists(KeyNo, Key, GetEinstellung(), GetGenKey());
}

bool TMandanteinstellungen::GetEinstellungExists(int8_t& KeyNo, TKeyBuffer& Key, int8_t aEinstellung,
                                                  const QString& aGenKey)
{
    TBaseMandanteinstellungen probe;
    probe.SetKeyEinstellungGenKey(aEinstellung, aGenKey);
    TMkPB* pb = probe.GetPB();
    // Copied before the read, so the caller gets the key of a missing row too.
    KeyNo = pb->keyNo();
    Key = pb->keyBuffer();
    pb->InclStatusFilter({DMandantKlKeyNotFound});
    pb->GetKey(DMandantKlGetEqualKeyOnly);
    return pb->status() == 0;
}

// ---------------------------------------------------------------- the data area

const char* TMandanteinstellungen::GenPtr(int offset, int width) const
{
    // An area may end exactly at GenDataSize: 4 bytes fit at GenDataSize - 4, but not one byte
    // later.
    if (offset < 0 || width < 0 || offset + width > GenDataSize)
        throw ERangeError(QStringLiteral("Die Einstellung an Position %1 mit %2 Bytes liegt außerhalb der Einstellungsdaten.")
                              .arg(offset)
                              .arg(width));
    return fGenData + offset;
}

char* TMandanteinstellungen::GenPtr(int offset, int width)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<char*>(std::as_const(*this).GenPtr(offset, width));
}

int32_t TMandanteinstellungen::LGenInt(int offset) const
{
    // The bytes are taken unsigned so that none spreads its sign over the others: 2C 01 00 00
    // gives 300, FF FF FF FF gives -1.
    const auto* p = reinterpret_cast<const uint8_t*>(GenPtr(offset, 4));
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void TMandanteinstellungen::SGenInt(int offset, int32_t value)
{
    auto* p = reinterpret_cast<uint8_t*>(GenPtr(offset, 4));
    const auto u = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(u >> (8 * i));
}

int8_t TMandanteinstellungen::LGenShortint(int offset) const { return int8_t(*GenPtr(offset, 1)); }

void TMandanteinstellungen::SGenShortint(int offset, int8_t value) { *GenPtr(offset, 1) = char(value); }

bool TMandanteinstellungen::LGenFlag(int offset) const { return *GenPtr(offset, 1) != 0; }

void TMandanteinstellungen::SGenFlag(int offset, bool value) { *GenPtr(offset, 1) = value ? 1 : 0; }

QString TMandanteinstellungen::LGenText(int offset, int width) const
{
    return CharToStrRTrim(GenPtr(offset, width), width);
}

void TMandanteinstellungen::SGenText(int offset, int width, const QString& value)
{
    StrToChar(value, GenPtr(offset, width), width);
}

QString TMandanteinstellungen::LGenChar(int offset) const { return AnsiToStr(GenPtr(offset, 1), 1); }

void TMandanteinstellungen::SGenChar(int offset, const QString& value)
{
    *GenPtr(offset, 1) = value.isEmpty() ? ' ' : CharToAnsi(value.at(0));
}

// A text written empty starts with a blank and so counts as written; a stored number 0 or a false
// flag looks the same as an unwritten area.
bool TMandanteinstellungen::GenIstLeer(int offset) const { return *GenPtr(offset, 1) == 0; }
