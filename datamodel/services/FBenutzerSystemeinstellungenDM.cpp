/*
 * Moves the widths between a caller's struct and the user's profile through text accessors
 * registered once in the constructor. fSender tells these accessors which struct to read or write
 * and is set only while Load or Save runs, so the two calls must not overlap on the shared
 * instance.
 */
#include "datamodel/services/FBenutzerSystemeinstellungenDM.h"

#include <memory>

namespace {

std::unique_ptr<TfmBenutzerSystemEinstellungenDM>& BenutzerSystemEinstellungenInstance()
{
    static std::unique_ptr<TfmBenutzerSystemEinstellungenDM> instance;
    return instance;
}

} // namespace

TfmBenutzerSystemEinstellungenDM::TfmBenutzerSystemEinstellungenDM()
    : pcBenutzerSystemeinstellungen(QStringLiteral("BenutzerSystemEinstellungen"), true)
{
    struct Field {
        const char* name;
        int32_t TDruckvorschauBreiten::*value;
        int32_t fallback;
    };
    // The closures copy f, as the loop variable is gone when they run; they also hold this, so the
    // object must stay at its address.
    for (const Field f : {Field {"DruckvorschauBreite", &TDruckvorschauBreiten::DruckvorschauBreite, 2},
                          Field {"DruckvorschauBenutzerbreite", &TDruckvorschauBreiten::DruckvorschauBenutzerbreite, 1024},
                          Field {"DruckvorschauBenutzerbreiteLS", &TDruckvorschauBreiten::DruckvorschauBenutzerbreiteLS, 1280}}) {
        pcBenutzerSystemeinstellungen.Add(
            QString::fromLatin1(f.name), [this, f] { return fSender ? QString::number(fSender->*f.value) : QString(); },
            [this, f](const QString& text) {
                if (!fSender)
                    return;
                bool ok = false;
                const int32_t v = text.trimmed().toInt(&ok);
                // "abc" or a number beyond 32 bits fails the conversion and gives the fallback.
                fSender->*f.value = ok ? v : f.fallback;
            });
    }
}

void TfmBenutzerSystemEinstellungenDM::Load(TDruckvorschauBreiten& Sender)
{
    fSender = &Sender;
    try {
        pcBenutzerSystemeinstellungen.Load();
    } catch (...) {
        // Cleared on failure too, otherwise the pointer could outlive the caller's struct.
        fSender = nullptr;
        throw;
    }
    fSender = nullptr;
}

void TfmBenutzerSystemEinstellungenDM::Save(const TDruckvorschauBreiten& Sender)
{
    // fSender is not const because Load writes through it; the copy keeps the caller's struct
    // untouched.
    TDruckvorschauBreiten copy = Sender;
    fSender = &copy;
    try {
        pcBenutzerSystemeinstellungen.Save();
    } catch (...) {
        fSender = nullptr;
        throw;
    }
    fSender = nullptr;
}

TfmBenutzerSystemEinstellungenDM& fmBenutzerSystemEinstellungenDM()
{
    auto& m = BenutzerSystemEinstellungenInstance();
    if (!m)
        m = std::make_unique<TfmBenutzerSystemEinstellungenDM>();
    return *m;
}

// References taken before this call are invalid; the next access makes a new instance.
void FreeBenutzerSystemEinstellungenDM() { BenutzerSystemEinstellungenInstance().reset(); }
