#!/bin/bash
# Starts Kolumo on a handheld with PortMaster: the firmware's control folder
# says where ports live, what the screen is and how to end the game.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

source "$controlfolder/control.txt"
[ -f "${controlfolder}/mod_${CFW_NAME}.txt" ] && source "${controlfolder}/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/kolumo"
CONFDIR="$GAMEDIR/conf"
mkdir -p "$CONFDIR"
cd "$GAMEDIR" || exit 1
> "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

# The game keeps its settings in $HOME/.kolumo.cfg and its records beside
# them in $HOME/.kolumo-records, and reads no other variable for its files
# (no XDG_* folders): a home of its own in the port's conf/ keeps them across
# runs and updates, with no bind mount.
export HOME="$CONFDIR"
# The bundled library is found through this path alone; an unset path adds
# no empty entry, which the loader would read as the working folder.
export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"

# The game draws 320 x 240 and shows it in a window of the screen's size, at
# the largest whole scale that fits, centred on black, with nearest pixels:
# on KMS/DRM SDL 2 stretches a smaller window over the screen's height, whole
# pixels only where that height is a multiple of 240. The pad is read through
# SDL's game-controller layout. Centred, the window covers the screen where a
# window manager would place it. SDL 2's OpenGL ES renderer, which devices
# have, shows the screen-sized picture as it is.
export KOLUMO_WINDOW=desktop
export SDL12COMPAT_USE_GAME_CONTROLLERS=1
export SDL_VIDEO_CENTERED=1
export SDL_RENDER_DRIVER=opengles2

$GPTOKEYB "kolumo.${DEVICE_ARCH}" -c "./kolumo.gptk" &
pm_platform_helper "$GAMEDIR/kolumo.${DEVICE_ARCH}"
./kolumo.${DEVICE_ARCH}
status=$?

pm_finish
exit $status
