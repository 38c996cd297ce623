#pragma once
// The frame around every print of the evaluations window: the print currency, the second-pass
// switch and the current fiscal year are switched for one print and restored afterwards, also
// when the print fails.

#include <cstdint>
#include <memory>

class TBuchungsjahr;

namespace Auswertung {

// The currency the lists print in while a print runs; none outside a print.
enum class TDruckWaehrung { keine, primaer, sekundaer };
TDruckWaehrung& DruckWaehrung();
// The process-wide second pass of the list prints.
bool& PassTwoEinstellung();

class TDruckRahmen {
public:
    // VorDruck: sekundaer prints in the secondary currency; passTwo is the second pass of the print;
    // a read snapshot of the books begins unless one is open.
    TDruckRahmen(bool sekundaer, bool passTwo);
    // NachDruck and the previous fiscal year.
    ~TDruckRahmen();
    TDruckRahmen(const TDruckRahmen&) = delete;
    TDruckRahmen& operator=(const TDruckRahmen&) = delete;

    // Makes the fiscal year of the id the current one for the print (SetzeBuchungsjahr); the
    // year it replaced comes back when the frame ends. Raises when the year does not exist.
    TBuchungsjahr& SetzeBuchungsjahr(int32_t buchungsjahrID);

    // The document archive's part of VorDruck: in-house documents are left out unless
    // hausintern, the workflow server's protocol follows workflow, linked documents print as the
    // client's setting says. The frame's end puts the archive back as outside a print.
    void Belegarchiv(bool workflow, bool hausintern);

private:
    bool fBelegarchiv = false;
    bool fSnapshot = false;
    bool fAltePassTwoEinstellung;
    TBuchungsjahr* fAltesBuchungsjahr;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
};

} // namespace Auswertung
