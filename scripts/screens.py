#!/usr/bin/env python3
"""The screen gallery: every screen of the factory's screen table that a player meets (its
dialogs among them) and the race's loading screen, rendered headless at 1136x640 and 960x640
(the layout 480x320 draws at half the size), in English and German, from the save states a
player can bring (new, terms pending, tutorial pending, mid-career, an event page left open,
both careers completed, every event raced but the last), into PNGs and one contact sheet per
language and size.

Each screen is rendered as a player meets it (ROUTES): the run walks there through the game's
own screens from the state's start, by taps and keys, so an event page shows its event, a car
select its car, a dialog the screen it asks over; the screens of a race are met over a race
(its pause, the pause's options and help) or at its end (its results, the career results after
them, the credits and the career's end after the last event). The run ends on the screen,
settled, and its last frame is the render. The notices and waits of two players are met in a
session of two: two runs of the program, each on a network of its own joined to the other's as
two devices on one network are (a network namespace each, a virtual cable between them), both
walk from the main menu to the two-player screens, one hosts, the other asks to join, and the
render is the joiner's. Then the checks over every render:

  - a render whose run did not end with exit code 0 (a screen that could not be built);

  - a text drawn as its missing-text marker (a strict run, KORV_STRICT_TEXTS=1, also fails on
    every id a lookup missed);
  - a text that runs out of its entity's box, or that is on the screen but not seen (drawn
    under another part);
  - a label whose glyphs, as drawn, run over the disc or box it is drawn on (the smallest
    picture or fill under their middle, as the program records it from the layout: a wheel
    button's face, an event marker, a tier button's frame), at both sizes;
  - at 1136x640, a label whose glyphs are under 12 px, or whose colour against the pixels
    behind it has a contrast under 4.5:1 (3:1 for large text);
  - a panel the screen fills left empty (the table PANELS below: for each screen, the texts
    of which at least one must be drawn in each of its panels), and a page that shows no text
    but its title and its buttons;
  - a render whose route did not reach its screen (the run names the step that timed out);
  - a screen that a player meets only over another (a dialog, the tip, the pause and its
    pages, the credits) shown over nothing: the frame's edges all black.

  screens.py PROGRAM OUT [--quick] [--jobs N] [--screens ID,ID...]

--quick renders the CTest's subset: English, 1136x640, the states and screens of QUICK, and
the checks' control (EMPTY_CONTROL), a page with empty panels that they must fail; --screens
renders only those screens (ids, or "loading"), to look at a change. The
program writes each render's texts (KORV_TEXT_LOG) beside its last frame; the failures are
printed as one table over screens and states, and the exit code is 1 when there are any.
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

LANGUAGES = {'en': 'en_US.UTF-8', 'de': 'de_DE.UTF-8'}
SIZES = ['1136x640', '960x640']
# The screen table of the screen factory (ids 1..62 that a screen class shows), its dialogs with
# them, and the event selection's tier page (5). The table's ids 3 and 4 name a layout that no
# class shows and the layout data does not hold, and 33 (a third container of the about page)
# is opened by no button: a player never meets them.
# The two-player race's results and pause (41, 42) are met only in a race between two players,
# which the gallery does not run: opened alone they show nothing of it. The waits of its start
# gate (52, the dialog without buttons that closes itself: the other player's readiness, then
# the clocks' synchronisation) are rendered from a session of two, over the race at its start
# gate. Each career has two tiers, and the event page's tier strip offers those two: the
# third and fourth tiers' pages (10, 11, 14, 15) are opened by nothing. A player never meets
# the cop's own career page (18): the main menu and the event pages lead to the hub's page of
# both careers (17), and nothing asks for 18. Nor the tier page (5): the career hub binds
# the event-select icon of the shared wheel-button layout, which the hub does not draw (its
# page shows the two career discs and Back, and a tap beside them does nothing), and no other
# screen asks for the page. Nor a notice with an OK button (54): every notice the game gives
# closes with a tap anywhere (51), none asks for the OK button.
SCREENS = [7, 8, 9, 12, 13, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29,
           30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 43, 44, 45, 46, 47, 48, 49, 50,
           51, 52, 53, 55, 56, 57, 58, 62]
# The screens whose content the save's state changes; the others are rendered mid-career only.
STATE_SCREENS = [16, 17, 12, 8, 7, 21, 62]
LOADING = 'loading'  # the race's loading screen (--event), in place of a screen id
STATES = ['new', 'terms', 'tutorial', 'career', 'event', 'complete', 'final']
# What the CTest renders: among them the join request's wait (55), which two players' programs
# reach only when they find each other and talk.
QUICK = {'states': ['career'], 'screens': [16, 17, 12, 7, 26, 29, 38, 43, 53, 55, LOADING]}
# The checks' own control, rendered with the CTest's subset: the event details opened alone,
# with no event behind them, are a page of captions with nothing in them, which the checks
# must fail (a render that passed them would say the checks see no empty panel).
EMPTY_CONTROL = ('career', 7)

# The radial menu's captions: the layout's label, or the buttons' own text icons (a button
# captioned by its icon leaves the label hidden).
RADIAL_CAPTIONS = ('STRING_BTN_RADIAL', 'ICON_CAREER', 'ICON_QUICKRACE', 'ICON_STATS', 'ICON_OPTIONS', 'ICON_HELP',
                   'ICON_MULTIPLAYER', 'ICON_RESTART', 'ICON_QUIT')
# Texts of the start-up splash, which goes on under a screen opened from the command line and
# may still be drawing its notice there: the start's background and the screen cover them.
UNDER_THE_SCREEN = {'PSA'}
# Panels each screen fills: at least one entity of each group is drawn with text.
TITLES = ('UI_TITLE', 'UI_TITLE_SMALL')
EVENT_PAGE = [TITLES, ('EVENT_TITLE',), ('EVENT_DESCRIPTION', 'EVENT_DESCRIPTION_LOCKED')]
RANK_PAGE = [('HEADING',), ('NAME_CURRENT',), ('NAME_NEXT',), ('CURRENT',)]
ACHIEVEMENTS_PAGE = [('HEADING',), ('ACHIEVEMENT_NAME',), ('ACHIEVEMENT_DESCRIPTION_CURRENT', 'ACHIEVEMENT_DESCRIPTION_NEXT')]
CAR_PAGE = [TITLES, ('UI_CAR_TXT_BRANDS_MODEL',), ('TXT_SPD',)]
RESULTS = [('TEXT_TITLE',), ('TEXT_EVENT',), ('TEXT_BOUNTY_EARNED',), ('BOUNTY_EARNED',)]
PANELS = {
    5: [TITLES, ('CAREER',), ('RANK',)],
    7: [TITLES, ('EVENT_DECRIPTION',), ('CONDITIONS',), ('ENVIRONMENT',), ('EVENT',), ('STAR_UNLOCK_1',)],
    **{page: EVENT_PAGE for page in range(8, 16)},
    16: [TITLES, RADIAL_CAPTIONS, ('TXT_TICKER',)],
    17: [TITLES, ('STRING_COP',), ('STRING_RACER',)],
    18: [TITLES, ('STRING_RANK_COP',)],
    21: [TITLES] + RANK_PAGE, 23: [TITLES] + RANK_PAGE,
    22: [TITLES] + ACHIEVEMENTS_PAGE, 24: [TITLES] + ACHIEVEMENTS_PAGE,
    25: CAR_PAGE, 26: CAR_PAGE,
    27: [('NOTIFICATION',), ('UI_CAR_TXT_BRANDS_MODEL',)],
    28: [TITLES, ('TXT_LANGUAGE',), ('TEXT_LEFT_RIGHT',)],
    29: [TITLES, ('TXT_SENSITIVITY',)],
    30: [TITLES, ('BTN_TEXT',)],
    31: [TITLES, ('ABOUT',)], 32: [TITLES, ('ABOUT',)], 34: [TITLES, ('ABOUT',)],
    35: [TITLES, ('TEXT_LEFT_RIGHT',)],
    37: [TITLES, ('TXT_H',)],
    38: [TITLES, ('BTN_TEXT',)],
    39: [TITLES, ('TXT_SELECT_OPPONENT',)],
    40: [TITLES, ('HOST',)],
    43: [TITLES, RADIAL_CAPTIONS],
    44: RANK_PAGE, 45: ACHIEVEMENTS_PAGE,
    46: RESULTS, 47: RESULTS,
    48: [TITLES, ('TXT_SOUND_FX',)], 49: [TITLES, ('TXT_SENSITIVITY',)],
    50: [TITLES, ('ABOUT',)],
    51: [('NOTIFICATION',)], 52: [('NOTIFICATION',)], 53: [('CONFIRMATION',)], 54: [('NOTIFICATION',)],
    55: [('NOTIFICATION',)],
    56: [('CREDITS',)], 57: [('HEADING',), ('TXT_CONGRATULATIONS',)],
    58: [('CONFIRMATION',)],
    62: [('LICENSE_TXT',)],
    LOADING: [('EVENT_NAME',), ('EVENT_MODE',), ('LOADING', 'PU_TEXT')],
}
# What frames every page: its title and its buttons' captions. A page that draws nothing else
# is an empty page, whatever its panels.
FRAME_TEXTS = set(TITLES) | {'BTN_TEXT', 'TAP_TO_CONTINUE', 'STRING_TAP_TO_CONTINUE'}
# Pages that show no text of their own by design: the help and information menu is a list of
# buttons, the free look the car and its back button.
PICTURE_PAGES = {30, 36}
# Screens that open over another (the dialogs, the tip): what lies under their veil is the
# screen below's, read through it on purpose; only their own texts are checked.
DIALOGS = {51, 52, 53, 54, 55}
OVERLAYS = DIALOGS | {58}
OVERLAY_BUTTONS = {'ICON_OK', 'ICON_OK_GREEN', 'ICON_CANCEL', 'TAP_TO_CONTINUE'}
# Screens a player meets only over another: the dialogs and the tip over the screen that asks,
# the pause and its pages over the race, the credits and the career's end over the race just
# won. Shown over nothing, the frame's edges are the start's black (EDGE_SHARE of them, in a
# band of EDGE_BAND of the frame's width and height).
MET_OVER = OVERLAYS | {43, 48, 49, 50, 56, 57}
EDGE_BAND = 0.12
EDGE_SHARE = 0.98

# Pictures that are discs (the front end's markers, rings and career discs), with the share of
# their half-width that a label may fill (the pictures' own radii in data/generators/
# menu_pictures.cpp): a ring's hole, a locked marker's black inside its rim. A label on any
# other picture or fill that the layout placed it in must stay inside that box. A pixel of
# slack either way.
ROUND_PICTURES = {'main_menu/marker.tif': 0.98, 'main_menu/marker_locked.tif': 0.86,
                  'main_menu/marker_ring.tif': 0.82, 'main_menu/glow.tif': 1.0, 'main_menu_add/disc.tif': 0.99,
                  'main_menu_add/disc_ring.tif': 0.90, 'main_menu_add/disc_cop.tif': 0.99,
                  'main_menu_add/disc_racer.tif': 0.99}
RUN_OVER_SLACK = 1.0
# The measure's own control, run with the CTest's subset: labels on a disc of radius 37 (a wheel
# button's face) and on a box, as the program records them, and whether each runs over.
RUN_OVER_CONTROL = [
    ('inside the disc', {'ink': [325, 138, 370, 165], 'under': {'entity': 'FACE', 'image': 'main_menu/marker.tif',
                                                               'box': [310, 114, 384, 188]}}, False),
    ('a corner over the disc\'s edge', {'ink': [315, 125, 380, 150], 'under': {
        'entity': 'FACE', 'image': 'main_menu/marker.tif', 'box': [310, 114, 384, 188]}}, True),
    ('inside a ring\'s box but over the ring', {'ink': [316, 140, 378, 162], 'under': {
        'entity': 'RING', 'image': 'main_menu/marker_ring.tif', 'box': [310, 114, 384, 188]}}, True),
    ('inside the box', {'box': [8, 8, 92, 32], 'ink': [10, 10, 90, 30],
                        'under': {'entity': 'FRAME', 'image': '', 'box': [8, 8, 92, 32]}}, False),
    ('out of the box', {'box': [8, 8, 92, 32], 'ink': [4, 10, 90, 30],
                        'under': {'entity': 'FRAME', 'image': '', 'box': [8, 8, 92, 32]}}, True),
    ('across a fill it was not placed in', {'box': [0, 0, 200, 40], 'ink': [4, 10, 90, 30],
                                            'under': {'entity': 'ROAD', 'image': '', 'box': [8, 8, 92, 32]}}, False),
]

# How a player meets each screen: the steps from the state's start (the main menu, once the
# state's own questions are answered), each a timeline line without its frame, and options
# for the run. Steps: "wait N [s]" and "tap NAME [s]" (named steps), "key K", "wheel I" (the
# main menu's wheel turned by keys from its first item to item I, then chosen) and "frames N"
# (N frames of nothing). A route of None ends with the race run's own end (its results).
MENU = ['wait 16 60']
HUB = MENU + ['wheel 0', 'wait 17 20']
RACER_PAGE = HUB + ['tap DISC_RACER', 'wait 12 20']
COP_PAGE = HUB + ['tap DISC_COP', 'wait 8 20']
RACER_CARS = RACER_PAGE + ['tap BTN_CAR', 'wait 26 20']
STATS = MENU + ['wheel 2', 'wait 21 20']
OPTIONS = MENU + ['wheel 3', 'wait 28 20']
HELP = MENU + ['wheel 4', 'wait 30 20']
TWO_PLAYERS = MENU + ['wheel 5', 'wait 38 20']
ROAD_RACE = ['--event', 'racer_e01_coast_roadrace']
# Over the race: its countdown over and the car on its way.
PAUSE = ['wait 0 120', 'frames 200', 'key escape', 'wait 43 20']
# The first event raced from its page: its details, the loading screen, the race on the
# autopilot, its results (counted up), then the career results.
AFTER_RACE = RACER_PAGE + ['tap EVENT_01', 'tap BTN_OK', 'wait 7 20', 'tap BTN_OK', 'tap STRING_TAP_TO_CONTINUE 120',
                           'wait 0 60', 'wait 47 300', 'frames 300', 'tap TAP_TO_CONTINUE', 'wait 44 30']
# The last event of the racer career, raced from its page by a player who has raced every
# other event (the state "final"): its results, the career results and achievements, then the
# credits, and the career's end after them.
LAST_EVENT = (RACER_PAGE + ['tap BTN_TIER_2', 'wait 13 20', 'tap EVENT_12', 'tap BTN_OK', 'wait 7 20', 'tap BTN_OK',
                            'tap STRING_TAP_TO_CONTINUE 120', 'wait 0 60', 'wait 47 300', 'frames 300',
                            'tap TAP_TO_CONTINUE', 'wait 44 30', 'frames 300', 'tap RESULTS_OK 30', 'wait 45 30',
                            'frames 200', 'tap RESULTS_OK 30', 'wait 56 60'])
ROUTES = {
    16: ([], MENU), 17: ([], HUB), 12: ([], RACER_PAGE), 8: ([], COP_PAGE),
    13: ([], RACER_PAGE + ['tap BTN_TIER_2', 'wait 13 20']), 9: ([], COP_PAGE + ['tap BTN_TIER_2', 'wait 9 20']),
    7: ([], RACER_PAGE + ['tap EVENT_01', 'tap BTN_OK', 'wait 7 20']),
    21: ([], STATS),
    22: ([], STATS + ['tap HLP_RIGHT', 'wait 22 20']),
    23: ([], STATS + ['tap HLP_RIGHT', 'wait 22 20', 'tap HLP_RIGHT', 'wait 23 20']),
    24: ([], STATS + ['tap HLP_LEFT', 'wait 24 20']),
    25: ([], COP_PAGE + ['tap BTN_CAR', 'wait 25 20']),
    26: ([], RACER_CARS),
    36: ([], RACER_CARS + ['tap BTN_FREELOOK', 'wait 36 20']),
    37: ([], RACER_CARS + ['tap BTN_CAR_COLOUR', 'wait 37 20']),
    # Leaving the car select with another car shown asks whether to drop it.
    53: ([], RACER_CARS + ['tap HLP_RIGHT', 'frames 120', 'tap BTN_BACK', 'wait 53 20']),
    27: (['--debug', 'Cheats/Showroom'], ['wait 27 120']),
    28: ([], OPTIONS), 29: ([], OPTIONS + ['tap HLP_RIGHT', 'wait 29 20']),
    30: ([], HELP),
    31: ([], HELP + ['tap BTN_ABOUT', 'wait 31 20']),
    32: ([], HELP + ['tap BTN_HELP', 'wait 32 20']),
    34: ([], HELP + ['tap BTN_USAGE', 'wait 34 20']),
    35: ([], MENU + ['wheel 1', 'wait 35 20']),
    # The quick race's first-visit tip, over the quick race.
    58: (['--tips'], MENU + ['wheel 1', 'wait 58 20']),
    38: ([], TWO_PLAYERS),
    39: ([], TWO_PLAYERS + ['tap BTN_JOIN', 'wait 39 20']),
    40: ([], TWO_PLAYERS + ['tap BTN_HOST', 'wait 40 20']),
    43: (ROAD_RACE, PAUSE),
    48: (ROAD_RACE, PAUSE + ['key return', 'wait 48 20']),
    49: (ROAD_RACE, PAUSE + ['key return', 'wait 48 20', 'tap HLP_RIGHT', 'wait 49 20']),
    50: (ROAD_RACE, PAUSE + ['key down', 'frames 20', 'key return', 'wait 50 20']),
    46: (['--event', 'cop_e01_coast_interceptor'], None),
    47: (ROAD_RACE, None),
    44: ([], AFTER_RACE),
    45: ([], AFTER_RACE + ['frames 300', 'tap RESULTS_OK 30', 'wait 45 60']),
    62: ([], ['wait 62 60']),
    56: ([], LAST_EVENT),
    # The credits roll to their end (their text moves up by a tenth of its box a second).
    57: ([], LAST_EVENT + ['wait 57 120']),
}
# Screens met in a session of two players: the steps of the player who meets the screen (the
# joiner, whose run is the render) and of the peer (the host). The joiner walks to the list of
# hosts, asks the first one listed and waits for the answer (55, the wait it may cancel); the
# host, asked, lets the question stand, or declines it, and the joiner is told (51, the notice
# a tap closes; a decline that comes later than the request's ten seconds leaves the joiner the
# notice that no answer came, a 51 too). The host stays on until the joiner's render is done.
# The wait is rendered soon after it is in, before the request's ten seconds run out.
HOST_ASKED = TWO_PLAYERS + ['tap BTN_HOST', 'wait 40 20', 'wait 53 300']
JOIN_ASKS = TWO_PLAYERS + ['tap BTN_JOIN', 'wait 39 20', 'tap HOST_1 300', 'tap BTN_OK 30', 'wait 55 60']
TWO_PLAYER_ROUTES = {
    55: (JOIN_ASKS, HOST_ASKED),
    51: (JOIN_ASKS + ['wait 51 120'], HOST_ASKED + ['tap BTN_CANCEL']),
    # Both ready in the lobby, the race loaded and its loading screen tapped away: the joiner
    # waits at the start gate (the host, whose loading screen is tapped as late, may be there
    # first or later; either way the joiner meets the wait).
    52: (JOIN_ASKS + ['wait 40 60', 'tap BTN_OK 120', 'tap STRING_TAP_TO_CONTINUE 300', 'wait 52 120'],
         HOST_ASKED + ['tap BTN_OK_GREEN', 'wait 40 60', 'tap BTN_OK 120', 'tap STRING_TAP_TO_CONTINUE 300']),
}
# The two devices' own addresses on their network.
JOINER_ADDRESS, HOST_ADDRESS = '10.77.0.3', '10.77.0.2'

# The states' own questions at their start, answered as the default walk answers them, before
# a route's steps. A state that starts elsewhere (a new player, terms pending, the tutorial)
# meets only its own screens: the terms, the race's loading screen.
STATE_START = {'career': [], 'complete': [], 'final': [], 'event': ['wait 53 60', 'tap BTN_CANCEL']}
STATE_ROUTES = {'new': {62}, 'terms': {62}, 'final': {56, 57}}
# Steps a state adds at a route's end. A player who finished the careers by racing them raced
# each event from its page, which remembers it for the tier, and meets the page with it
# chosen; the cheat that completes the save's careers chose none, so the route chooses the
# tier's first as that player did.
STATE_ROUTE_END = {('complete', 12): ['tap EVENT_01', 'frames 60'], ('complete', 8): ['tap EVENT_01', 'frames 60']}
# What a route's last frame waits for the screen to settle: its entrance, its count-ups.
SETTLE_FRAMES = {44: 400, 45: 200, 56: 300, 55: 30, 52: 30}
SETTLE = 90
STEP_FRAMES = 30
# Keys that bring the main menu's wheel item to the front from the first (the wheel is a ring
# of six: the two players above career, quick race below).
WHEEL_KEYS = {0: [], 1: ['down'], 2: ['down', 'down'], 3: ['up', 'up', 'up'], 4: ['up', 'up'], 5: ['up']}


def route_timeline(steps, screen):
    """The timeline of a route's steps, quitting once the screen has settled (a screen of None:
    the run goes on after them)."""
    lines = []
    frame = 0
    for step in steps:
        words = step.split()
        if words[0] == 'wheel':
            for key in WHEEL_KEYS[int(words[1])]:
                lines.append(f'{frame} key {key}')
                frame += 20
            lines.append(f'{frame} key return')
        elif words[0] == 'frames':
            frame += int(words[1])
            continue
        elif words[0] == 'wait':
            lines.append(f'{frame} wait screen {" ".join(words[1:])}')
        else:
            lines.append(f'{frame} {step}')
        frame += STEP_FRAMES
    if screen is not None:
        lines.append(f'{frame + SETTLE_FRAMES.get(screen, SETTLE)} quit 0')
    return '\n'.join(lines) + '\n'


# The labels measured for size and contrast are those of the front end's own texts; a
# screen's texts drawn over the 3D scene are measured against what lies behind them too.
# Large text (glyphs of LARGE_GLYPH px and more, titles) reads at 3:1; smaller text asks 4.5:1.
MIN_GLYPH = 12.0
MIN_CONTRAST = 3.0
MIN_CONTRAST_SMALL = 4.5
LARGE_GLYPH = 23.0

WALK_TO_EVENT_PAGE = ('0 wait screen 16 60\n30 tap RADIAL_CENTRE\n30 wait screen 17 20\n'
                      '60 tap DISC_RACER\n60 wait screen 12 20\n90 quit 0\n')
ACCEPT_TERMS = '0 wait screen 62 60\n30 tap BTN_ACCEPT\n90 quit 0\n'
# Every event of both careers at three stars, through the developers' cheat, once the main menu
# is in.
COMPLETE_CAREERS = (['--debug', 'Cheats/Progression/Complete Events/3-Star All'],
                    '0 wait screen 16 60\n30 quit 0\n')
# The screens are rendered without the one-time tips over them (the tip screen has its own
# render): what the screen itself shows is checked.
NO_TIPS = ['--debug', 'Debug Options/Tutorial/Show Tips=off']


def run(program, documents, language, arguments, output, strict=True, timeout=600):
    environment = dict(os.environ, KORV_DOCUMENTS_DIR=documents, LANG=language, SDL_AUDIODRIVER='dummy',
                       KORV_CACHES_DIR=os.path.join(documents, '.caches'))
    if strict:
        environment['KORV_STRICT_TEXTS'] = '1'
    if output:
        os.makedirs(output, exist_ok=True)
        environment['KORV_TEXT_LOG'] = os.path.join(output, 'texts.jsonl')
        arguments = arguments + ['--output', output]
    done = subprocess.run([program] + arguments, env=environment, capture_output=True, text=True, timeout=timeout)
    if output:
        with open(os.path.join(output, 'stderr.txt'), 'w') as handle:
            handle.write(done.stderr)
    return done


def make_state(program, folder, state, language, work):
    """A documents folder holding the save of the state, made as a player makes it."""
    os.makedirs(folder, exist_ok=True)
    steps = []
    if state == 'terms':
        steps.append(['--frames', '400'])
    elif state == 'tutorial':
        steps.append(('timeline', ACCEPT_TERMS))
    elif state in ('career', 'event', 'complete', 'final'):
        steps.append(['--seed', '7'])  # the whole default walk of a new player
        if state == 'event':
            steps.append(('timeline', WALK_TO_EVENT_PAGE))
        if state in ('complete', 'final'):
            steps.append(('timeline', COMPLETE_CAREERS[1], COMPLETE_CAREERS[0]))
    for n, step in enumerate(steps):
        if isinstance(step, tuple):
            path = os.path.join(work, f'{state}-{language}-{n}.timeline')
            with open(path, 'w') as handle:
                handle.write(step[1])
            step = ['--timeline', path, '--frames', '0'] + (list(step[2]) if len(step) > 2 else [])
        done = run(program, folder, LANGUAGES[language], step, os.path.join(work, f'state-{state}-{language}-{n}'))
        if done.returncode != 0:
            raise RuntimeError(f'making the state "{state}" ({language}) failed: {" ".join(step)}\n{done.stderr[-2000:]}')
    if state == 'final':
        unrate(program, os.path.join(folder, 'var', 'velmor_save.sb'), FINAL_EVENT,
               os.path.join(work, f'final-{language}.json'))


# The last event of the racer career, which the state "final" has not raced yet.
FINAL_EVENT = 'racer_e09_coast_quorvane'


def unrate(program, save, event, path):
    """The save with the event's ratings taken back, as if it had never been raced (through the
    save tool beside the program, by way of its JSON form at the path)."""
    tool = os.path.join(os.path.dirname(program), 'sbintool')
    subprocess.run([tool, 'to-json', save, path], check=True, capture_output=True)
    with open(path) as handle:
        data = json.load(handle)
    found = False
    for record in data['objects']:
        fields = {f['name']: f for f in record.get('fields', [])}
        if fields.get('EventID', {}).get('value') == event:
            for name in ('EventGoldRatingAchieved', 'EventSilverRatingAchieved', 'EventBronzeRatingAchieved'):
                fields[name]['value'] = False
            found = True
    if not found:
        raise RuntimeError(f'the save {save} holds no record of the event {event}')
    with open(path, 'w') as handle:
        json.dump(data, handle)
    subprocess.run([tool, 'to-sbin', path, save], check=True, capture_output=True)


def rendered(state, screen):
    """Whether the gallery renders the screen from the state's save."""
    final = STATE_ROUTES['final']
    if state == 'final' or screen in final:
        return state == 'final' and screen in final  # met by the player who races the last event
    if state != 'career' and screen not in STATE_SCREENS + [LOADING]:
        return False
    # A state that starts elsewhere meets only its own screens.
    return state in STATE_START or screen in STATE_ROUTES.get(state, set()) | {LOADING}


def run_arguments(state, screen, size, folder, alone=False):
    """The program's options for one render: the screen's route from the state's start when it
    has one there (its timeline written into the render's folder), else the screen alone."""
    if screen == LOADING:
        # The race's load, caught before the tap that the loading screen waits for.
        return ['--event', 'racer_e01_coast_roadrace', '--frames', '20', '--size', size]
    routed = screen in STATE_ROUTES.get(state, ()) or (
        state in STATE_START and screen in ROUTES and not any(screen in only for only in STATE_ROUTES.values()))
    if alone or not routed:
        return ['--screen', str(screen), '--frames', '240', '--size', size] + NO_TIPS
    options, steps = ROUTES[screen]
    tips = '--tips' in options
    options = [o for o in options if o != '--tips']
    arguments = options + ['--size', size] + ([] if tips else NO_TIPS)
    if steps is None:
        return arguments  # a race run ends on its results, settled
    race = '--event' in options
    path = os.path.join(folder, 'route.timeline')
    with open(path, 'w') as handle:
        handle.write(route_timeline(([] if race else STATE_START.get(state, [])) + steps
                                    + STATE_ROUTE_END.get((state, screen), []), screen))
    return arguments + ['--timeline', path, '--frames', '0']


def render(program, states, language, size, state, screen, out, alone=False):
    """One screen from a copy of the state's save (opened alone when asked); the render's folder."""
    name = f'{state}-{screen}' + ('-alone' if alone else '')
    folder = os.path.join(out, f'{language}-{size}', name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if screen in TWO_PLAYER_ROUTES and not alone:
        return folder, render_two_players(program, states[(state, language)], language, size, screen, folder)
    with tempfile.TemporaryDirectory() as documents:
        shutil.copytree(states[(state, language)], documents, dirs_exist_ok=True)
        done = run(program, documents, LANGUAGES[language], run_arguments(state, screen, size, folder, alone), folder)
    return folder, done.returncode


# The network of two devices, made inside a network namespace of the user's own (unshare -rn):
# the host's end of a virtual cable here, the joiner's end moved into a namespace of the
# joiner's own once its process is there; each player's program finds its address as a
# device's (the first interface that is not the loopback's) and searches for hosts with one
# hop of multicast.
PAIR_NETWORK = f'''set -e
ip link set lo up
ip link add v0 type veth peer name v1
ip addr add {HOST_ADDRESS}/24 dev v0
ip link set v0 up multicast on
ip route add 224.0.0.0/4 dev v0
'''
JOINER_NETWORK = f'''set -e
until ip link show v1 >/dev/null 2>&1; do sleep 0.05; done
ip link set lo up
ip addr add {JOINER_ADDRESS}/24 dev v1
ip link set v1 up multicast on
ip route add 224.0.0.0/4 dev v1
exec "$@"
'''


def two_player_network():
    """Whether this machine lets the user make network namespaces of their own (unshare -rn),
    which the two players' network needs; a container may forbid them."""
    if not shutil.which('unshare') or not shutil.which('ip'):
        return False
    return subprocess.run(['unshare', '-rn', 'true'], capture_output=True).returncode == 0


def render_two_players(program, state_folder, language, size, screen, folder):
    """The screen as the joiner of a two-player session meets it, its host a second run of the
    program (its folder "peer" in the render's); the exit code of the render: the joiner's, or
    the host's when the host ended first with another."""
    joiner_steps, host_steps = TWO_PLAYER_ROUTES[screen]
    peer = os.path.join(folder, 'peer')
    os.makedirs(peer)
    players = []
    for role, steps, where in (('joiner', joiner_steps, folder), ('host', host_steps, peer)):
        documents = os.path.join(where, 'documents')
        shutil.copytree(state_folder, documents)
        path = os.path.join(where, 'route.timeline')
        with open(path, 'w') as handle:
            handle.write(route_timeline(steps, screen if role == 'joiner' else None))
        # The two play in real time, their links watched by the clock: each draws with a
        # rasteriser thread per core (a headless run's one thread made frames so late on a busy
        # machine that each side took the other for gone in the lobby).
        environment = {'KORV_DOCUMENTS_DIR': documents, 'LANG': LANGUAGES[language], 'SDL_AUDIODRIVER': 'dummy',
                       'KORV_CACHES_DIR': os.path.join(documents, '.caches'), 'KORV_STRICT_TEXTS': '1',
                       'KORV_TEXT_LOG': os.path.join(where, 'texts.jsonl'),
                       'LP_NUM_THREADS': str(len(os.sched_getaffinity(0)))}
        arguments = ['--size', size] + NO_TIPS + ['--timeline', path, '--frames', '0', '--output', where]
        players.append({'role': role, 'environment': environment, 'command': [program] + arguments,
                        'stderr': os.path.join(where, 'stderr.txt')})
    spec = os.path.join(folder, 'pair.json')
    with open(spec, 'w') as handle:
        json.dump({'players': players, 'timeout': 900}, handle)
    if not shutil.which('unshare') or not shutil.which('ip'):
        with open(os.path.join(folder, 'stderr.txt'), 'w') as handle:
            handle.write('two players need network namespaces of their own (unshare and ip), which this machine lacks\n')
        return 1
    done = subprocess.run(['unshare', '-rn', sys.executable, os.path.abspath(__file__), '--pair', spec],
                          capture_output=True, text=True, timeout=1000)
    if done.returncode != 0 and not os.path.exists(os.path.join(folder, 'stderr.txt')):
        with open(os.path.join(folder, 'stderr.txt'), 'w') as handle:
            handle.write(done.stdout + done.stderr)
    return done.returncode


def run_pair(spec_path):
    """Inside the pair's namespace: the network, then the host and the joiner; the joiner's exit
    code (or the host's, when it ended first with another). The host is ended (SIGTERM) once
    the joiner has ended."""
    with open(spec_path) as handle:
        spec = json.load(handle)
    subprocess.run(['sh', '-c', PAIR_NETWORK], check=True)
    joiner, host = spec['players']
    started = {}
    for player in (joiner, host):
        environment = dict(os.environ, **player['environment'])
        command = player['command']
        if player is joiner:
            command = ['unshare', '-n', 'sh', '-c', JOINER_NETWORK, 'sh'] + command
        started[player['role']] = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                                   stderr=open(player['stderr'], 'w'))
        if player is joiner:
            # The joiner's end of the cable goes into its namespace, which its process made: only
            # once the process stands in a namespace other than this one (moved before, on a busy
            # machine, the cable stayed here and the joiner waited for it for ever).
            moved = False
            here = os.readlink('/proc/self/ns/net')
            for _ in range(200):
                try:
                    apart = os.readlink(f'/proc/{started["joiner"].pid}/ns/net') != here
                except OSError:
                    apart = False
                if apart and subprocess.run(['ip', 'link', 'set', 'v1', 'netns', str(started['joiner'].pid)],
                                            capture_output=True).returncode == 0:
                    moved = True
                    break
                subprocess.run(['sleep', '0.05'])
            if not moved:
                started['joiner'].kill()
                print('the joiner\'s network could not be made', file=sys.stderr)
                return 1
    try:
        code = started['joiner'].wait(spec['timeout'])
    except subprocess.TimeoutExpired:
        started['joiner'].kill()
        code = started['joiner'].wait()
        print(f'the joiner was still running after {spec["timeout"]} s', file=sys.stderr)
    host_code = started['host'].poll()
    if host_code is None:
        started['host'].terminate()
        try:
            started['host'].wait(30)
        except subprocess.TimeoutExpired:
            started['host'].kill()
            started['host'].wait()
    elif host_code != 0 and code == 0:
        code = host_code
    return code


def pixels(png):
    """Width, height and the RGB bytes of a PNG (through ImageMagick)."""
    size = subprocess.run(['identify', '-format', '%w %h', png], capture_output=True, text=True, check=True).stdout
    width, height = (int(v) for v in size.split())
    data = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout
    return width, height, data


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def colour_counts(image, x0, y0, x1, y1):
    """How often each colour stands in the box (every second pixel of every second row)."""
    width, _, data = image
    counts = {}
    for y in range(y0, y1, 2):
        row = y * width * 3
        for x in range(x0, x1, 2):
            p = tuple(data[row + 3 * x: row + 3 * x + 3])
            counts[p] = counts.get(p, 0) + 1
    return counts


def behind(image, box, colour):
    """The luminance of what lies behind the text: the colour that most of the box shows when
    one does (a panel, a button), else the median of the pixels that are not the text's (a
    picture or the 3D scene). None when the box holds nothing but the text's colour."""
    width, height, data = image
    x0, y0, x1, y1 = (int(round(v)) for v in box)
    x0, y0, x1, y1 = max(0, x0), max(0, y0), min(width, x1), min(height, y1)
    counts = colour_counts(image, x0, y0, x1, y1)
    found = [luminance(p) for p, n in counts.items() if sum(abs(p[i] - colour[i]) for i in range(3)) > 90
             for _ in range(n)]
    samples = sum(counts.values())
    if samples:
        # A text drawn on a plain fill of nearly its own colour is still that fill's.
        common, count = max(counts.items(), key=lambda item: item[1])
        if count * 4 >= samples and sum(abs(common[i] - colour[i]) for i in range(3)) > 12:
            return luminance(common)
    if not found:
        return None
    found.sort()
    return found[len(found) // 2]


def check(folder, screen, size, code=0):
    """The failures of one render."""
    failures = [] if code == 0 else [f'the run ended with exit code {code} (see {folder}/stderr.txt)']
    stderr = ''
    path = os.path.join(folder, 'stderr.txt')
    if os.path.exists(path):
        stderr = open(path).read()
    for line in stderr.splitlines():
        if 'has no text' in line:
            failures.append(line.replace('velmor: ', ''))
    png = os.path.join(folder, 'last-frame.png')
    if not os.path.exists(png):
        return failures + ['no frame was written']
    records = []
    texts = os.path.join(folder, 'texts.jsonl')
    if os.path.exists(texts):
        records = [json.loads(line) for line in open(texts, encoding='utf-8') if line.strip()]
    image = pixels(png)
    drawn = {r['entity'] for r in records if r['text'].strip() and (r['argb'] >> 24) > 0}
    panel_entities = {entity for group in PANELS.get(screen, []) for entity in group}
    own = {entity for group in PANELS.get(screen, []) for entity in group}
    if screen in DIALOGS:
        own |= OVERLAY_BUTTONS
    for r in records:
        if r['entity'] in UNDER_THE_SCREEN or (screen in OVERLAYS and r['entity'] not in own):
            continue
        where = f'{r["entity"]} "{r["text"][:40]}"'
        if 'XXXXXX' in r['text']:
            failures.append(f'{where}: missing-text marker')
        if r['overflows']:
            failures.append(f'{where}: runs out of its box')
        alpha = r['argb'] >> 24
        if alpha < 128 or not r['text'].strip():
            continue  # fading in or out, or nothing to read
        colour = ((r['argb'] >> 16) & 255, (r['argb'] >> 8) & 255, r['argb'] & 255)
        # A text on the screen must show: one drawn under another part (a button's fill over
        # its label) or clipped away is read by no one. A text still outside the frame (sliding
        # in, or kept out of view until its moment) is not on the screen yet.
        if not visible(image, r['box'], colour, alpha):
            if on_frame(image, r['box']) or r['entity'] in panel_entities:
                failures.append(f'{where}: not seen (covered or clipped)')
            continue
        over = runs_over(r)
        if over:
            failures.append(f'{where}: runs over {over}')
        if size == '1136x640':
            if r['glyph'] < MIN_GLYPH:
                failures.append(f'{where}: glyphs {r["glyph"]:.1f} px < {MIN_GLYPH:.0f}')
            colour = ((r['argb'] >> 16) & 255, (r['argb'] >> 8) & 255, r['argb'] & 255)
            # What lies behind the glyphs themselves: a layout box may reach past the panel the
            # text is drawn on, over a picture or the scene that no glyph touches.
            ground = r['box']
            if r.get('ink'):
                margin = r['glyph'] * 0.5
                ground = [r['ink'][0] - margin, r['ink'][1] - margin, r['ink'][2] + margin, r['ink'][3] + margin]
            back = behind(image, ground, colour)
            if back is not None:
                ratio = contrast(luminance(colour), back)
                least = MIN_CONTRAST if r['glyph'] >= LARGE_GLYPH else MIN_CONTRAST_SMALL
                if ratio < least:
                    failures.append(f'{where}: contrast {ratio:.1f}:1 < {least:.1f}:1')
    if screen in MET_OVER and over_nothing(image):
        failures.append('shown over nothing: the frame round it is black')
    for group in PANELS.get(screen, []):
        if not any(entity in drawn for entity in group):
            failures.append(f'panel {"/".join(group)} is empty')
    # The buttons' captions frame a page; a wheel's captions are its content.
    content = [e for e in drawn - UNDER_THE_SCREEN
               if e not in FRAME_TEXTS and (not e.startswith('ICON_') or e in RADIAL_CAPTIONS)]
    if not content and screen not in PICTURE_PAGES:
        failures.append('the page shows nothing but its title and its buttons')
    return failures


def runs_over(record):
    """What a label's glyphs run over, as drawn: the disc or box they are drawn on, when they
    do not stay inside it; None when they do (or when the program recorded no ground)."""
    ink, under = record.get('ink'), record.get('under')
    if not ink or not under or ink[2] - ink[0] < 1 or ink[3] - ink[1] < 1:
        return None
    x0, y0, x1, y1 = under['box']
    share = ROUND_PICTURES.get(under['image'])
    slack = RUN_OVER_SLACK
    if share is None:
        # A box is the label's own when the layout placed the label in it (a button's face, a
        # panel); a text that merely lies across another's fill (a road on a map) is not held to it.
        bx0, by0, bx1, by1 = record['box']
        if not (bx0 >= x0 - slack and by0 >= y0 - slack and bx1 <= x1 + slack and by1 <= y1 + slack):
            return None
        if ink[0] >= x0 - slack and ink[1] >= y0 - slack and ink[2] <= x1 + slack and ink[3] <= y1 + slack:
            return None
        kind = 'box'
    else:
        # Every corner of the glyphs' box inside the disc's readable circle.
        cx, cy = 0.5 * (x0 + x1), 0.5 * (y0 + y1)
        rx, ry = 0.5 * (x1 - x0) * share + slack, 0.5 * (y1 - y0) * share + slack
        if all(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0 for x in (ink[0], ink[2]) for y in (ink[1], ink[3])):
            return None
        kind = 'disc'
    name = under['entity'] + (f' ({under["image"]})' if under['image'] else '')
    return (f'its {kind} {name}: glyphs [{ink[0]:.0f},{ink[1]:.0f} {ink[2]:.0f},{ink[3]:.0f}] on '
            f'[{x0:.0f},{y0:.0f} {x1:.0f},{y1:.0f}]')


def over_nothing(image):
    """Whether the frame's edges, where the screen below or the race shows round a screen met
    over them, are black: nothing is behind it."""
    width, height, data = image
    band_x, band_y = max(1, int(width * EDGE_BAND)), max(1, int(height * EDGE_BAND))
    black = samples = 0
    for y in range(0, height, 3):
        row = y * width * 3
        for x in range(0, width, 3):
            if band_x <= x < width - band_x and band_y <= y < height - band_y:
                continue
            samples += 1
            if max(data[row + 3 * x: row + 3 * x + 3]) <= 12:
                black += 1
    return samples > 0 and black >= EDGE_SHARE * samples


def on_frame(image, box):
    """Whether the text's box lies on the frame, the whole of it."""
    width, height, _ = image
    x0, y0, x1, y1 = box
    return x0 >= -1 and y0 >= -1 and x1 <= width + 1 and y1 <= height + 1


def visible(image, box, colour, alpha=255):
    """Whether pixels of the text's colour show in its box: a text drawn under another part, or
    clipped away, is not read by anyone. A text drawn see-through (a pulsing prompt) shows as
    its colour laid at its alpha over the box's commonest colour (the fill it is drawn on)."""
    width, height, data = image
    x0, y0, x1, y1 = (int(round(v)) for v in box)
    x0, y0, x1, y1 = max(0, x0), max(0, y0), min(width, max(x1, x0 + 1)), min(height, max(y1, y0 + 1))
    colours = [colour]
    if alpha < 255:
        counts = colour_counts(image, x0, y0, x1, y1)
        if counts:
            ground = max(counts.items(), key=lambda item: item[1])[0]
            colours.append(tuple((colour[i] * alpha + ground[i] * (255 - alpha)) / 255 for i in range(3)))
    seen = 0
    for y in range(y0, y1):
        row = y * width * 3
        for x in range(x0, x1):
            p = data[row + 3 * x: row + 3 * x + 3]
            if any(sum(abs(p[i] - c[i]) for i in range(3)) <= 100 for c in colours):
                seen += 1
                if seen >= 4:
                    return True
    return False


def contact_sheet(folder, sheet):
    if not os.path.isdir(folder):
        return
    pngs = sorted(os.path.join(folder, d, 'last-frame.png') for d in os.listdir(folder)
                  if os.path.exists(os.path.join(folder, d, 'last-frame.png')))
    if not pngs:
        return
    arguments = ['montage']
    for png in pngs:
        arguments += ['-label', os.path.basename(os.path.dirname(png)), png]
    arguments += ['-tile', '6x', '-geometry', '284x160+4+4', '-pointsize', '12', '-font', 'DejaVu-Sans', sheet]
    subprocess.run(arguments, check=True)


def main(argv):
    if argv[:1] == ['--pair']:
        return run_pair(argv[1])
    quick = '--quick' in argv
    jobs = 3
    if '--jobs' in argv:
        jobs = int(argv[argv.index('--jobs') + 1])
    only = []
    if '--screens' in argv:
        only = [LOADING if v == LOADING else int(v) for v in argv[argv.index('--screens') + 1].split(',')]
    positional = [a for i, a in enumerate(argv)
                  if not a.startswith('--') and (i == 0 or argv[i - 1] not in ('--jobs', '--screens'))]
    if len(positional) != 2:
        print(__doc__)
        return 2
    program, out = os.path.abspath(positional[0]), os.path.abspath(positional[1])
    os.makedirs(out, exist_ok=True)
    languages = ['en'] if quick else list(LANGUAGES)
    sizes = ['1136x640'] if quick else SIZES
    states = QUICK['states'] if quick else STATES
    screens = only or (QUICK['screens'] if quick else SCREENS + [LOADING])
    if any(screen in TWO_PLAYER_ROUTES for screen in screens) and not two_player_network():
        skipped = sorted(str(screen) for screen in screens if screen in TWO_PLAYER_ROUTES)
        print(f'screens {", ".join(skipped)} skipped: they need two players on a network of network '
              'namespaces (unshare -rn), which this machine does not allow')
        screens = [screen for screen in screens if screen not in TWO_PLAYER_ROUTES]
    states = [state for state in states if any(rendered(state, screen) for screen in screens)]

    work = os.path.join(out, 'states')
    shutil.rmtree(work, ignore_errors=True)
    folders = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        made = {}
        for language in languages:
            for state in states:
                folder = os.path.join(work, f'{state}-{language}')
                folders[(state, language)] = folder
                made[pool.submit(make_state, program, folder, state, language, work)] = (state, language)
        for future in concurrent.futures.as_completed(made):
            future.result()

    renders = []
    for language in languages:
        for size in sizes:
            for state in states:
                for screen in screens:
                    if rendered(state, screen):
                        renders.append((language, size, state, screen))
    results = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {pool.submit(render, program, folders, language, size, state, screen, out): (language, size, state, screen)
                   for language, size, state, screen in renders}
        control = pool.submit(render, program, folders, 'en', '1136x640', *EMPTY_CONTROL, out, True) if quick else None
        for future in concurrent.futures.as_completed(futures):
            language, size, state, screen = futures[future]
            folder, code = future.result()
            failures = check(folder, screen, size, code)
            results.append((language, size, state, str(screen), failures))
        for name, record, over in RUN_OVER_CONTROL if quick else []:
            if bool(runs_over(record)) != over:
                results.append(('en', '-', 'control', 'run-over',
                                [f'the run-over measure is wrong for a label {name}']))
        if control:
            folder, code = control.result()
            caught = [f for f in check(folder, EMPTY_CONTROL[1], '1136x640', code) if f.startswith('panel ')]
            results.append(('en', '1136x640', EMPTY_CONTROL[0], f'{EMPTY_CONTROL[1]}-alone',
                            [] if caught else [f'the checks found no empty panel on screen {EMPTY_CONTROL[1]} opened alone']))
    for language in languages:
        for size in sizes:
            contact_sheet(os.path.join(out, f'{language}-{size}'), os.path.join(out, f'sheet-{language}-{size}.png'))

    results.sort()
    failed = [r for r in results if r[4]]
    print(f'{"language":8} {"size":8} {"state":9} {"screen":7} result')
    for language, size, state, screen, failures in results:
        print(f'{language:8} {size:8} {state:9} {screen:7} {"ok" if not failures else failures[0]}')
        for failure in failures[1:]:
            print(f'{"":35} {failure}')
    print(f'screens: {len(results)} renders, {len(failed)} with failures; contact sheets in {out}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
