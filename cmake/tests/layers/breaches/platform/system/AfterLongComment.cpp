/* a comment of
   two lines */ # /* and one more */ include "app/main/VelmoraMains.h"
