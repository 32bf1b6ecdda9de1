#include "converter/rates.h"

#include "mainwindow/main_window.h"

namespace valkalk {

void loadRates(MainWindow&)
{
}

} // namespace valkalk
