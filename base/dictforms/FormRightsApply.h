#pragma once
// Applies the logged-in user's rows of the form-rights table to a form of the framework.

class TFormBase;

// The form's controls named in the current user's rows are disabled or hidden through the
// form's own SetRight; locked tells whether a row locks the whole form.
void ApplyFormRights(TFormBase* form, bool& locked);
