#include "account/GuestRegisterView.h"

void GuestRegisterView::ViewinitInterface(GuestRegisterViewDelegate* delegate) {
    delegate_ = delegate;
}
