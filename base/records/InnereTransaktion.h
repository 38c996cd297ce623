#pragma once
// An inner part of a transaction (an import inside a correction step) whose failure the caller
// reports and goes on: while a TInnererTeil lives, an abort above the depth it was made at ends
// that one level only, so the caller's work and its counter stay in the open transaction. The
// engine cannot take back a single level: a level aborted after it wrote marks the whole
// transaction failed, and its outermost end then takes everything back and fails (nothing is
// kept by halves). Elsewhere an abort takes back every level at once.

class TInnererTeil {
public:
    TInnererTeil();
    ~TInnererTeil();
    TInnererTeil(const TInnererTeil&) = delete;
    TInnererTeil& operator=(const TInnererTeil&) = delete;
};

// The outermost end of the open transaction would fail because an inner part was aborted after
// writing.
bool InnererTeilAbgebrochen();
