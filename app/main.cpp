// SPDX-License-Identifier: MIT
#include "tapplication.h"
#include "tform1.h"

// Builds the application from argv[0] and exits with Start's result.
int main(int, char* argv[]) {
    TApplication Application(argv[0]);
    return Application.Start(TForm1::DefaultLayout);
}
