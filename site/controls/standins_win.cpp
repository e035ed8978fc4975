#include "site/controls/standins_win.h"

#include "site/standins_win.h"

void OpenClosePlayListPage() {
    OpenCloseSitePage("PlayList");
}
