#pragma once
// The kind of account an account choice offers: G/L accounts, customers, vendors or every kind.
// Shared by the account selectors of the dialogs and the print options the dialogs fill.

enum TKontoselectorModus : int { kmSachkonto = 0, kmKundenkonto = 1, kmLieferantenkonto = 2, kmKonto = 3 };
