// A progress dialog of the controls.
#pragma once
