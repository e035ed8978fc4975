// The least of the site controls that the rest of the program makes and calls,
// under the names the controls give them; replaced when the controls land.
#pragma once

// The desktop figure's beat and loudness listener: made once at start-up,
// nothing of it is used yet.
class TIListener {};

// Closes the site page "PlayList" when it is open, else opens it.
void OpenClosePlayListPage();
