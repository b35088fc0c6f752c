#include "ui/screens/screens_record.h"

screens_record screens;

void reset_screens_record() {
  forget_list(screens.target_list);
  forget_list(screens.template_list);
  forget_list(screens.source_list);
  screens = screens_record{};
}
