  #inc\
lude <app/main/VelmoraMains.h>
