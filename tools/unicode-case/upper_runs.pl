#!/usr/bin/perl
# Prints the runs of Unicode's simple upper-case mapping for
# src/platform/unicode_case.cpp, from the character database that comes
# with Perl: each run is {first, last, step, delta}, and every code point
# from first to last in steps of `step` maps to itself plus `delta`.
use strict;
use warnings;
use Unicode::UCD qw(prop_invmap);

my ($starts, $maps, $format) = prop_invmap('Simple_Uppercase_Mapping');
die "unexpected format $format\n" unless $format eq 'a';
my %upper;
for my $i (0 .. $#$starts) {
    my $first = $starts->[$i];
    my $last = $i < $#$starts ? $starts->[$i + 1] - 1 : 0x10FFFF;
    my $map = $maps->[$i];
    next if $map eq '0';
    for my $cp ($first .. $last) {
        my $to = $map + ($cp - $first);
        $upper{$cp} = $to if $to != $cp;
    }
}
my @runs;
for my $cp (sort { $a <=> $b } keys %upper) {
    my $delta = $upper{$cp} - $cp;
    if (@runs && $runs[-1][3] == $delta) {
        my $run = $runs[-1];
        my $step = $cp - $run->[1];
        my $single = $run->[0] == $run->[1];
        if (($single && ($step == 1 || $step == 2)) || (!$single && $step == $run->[2])) {
            $run->[2] = $step;
            $run->[1] = $cp;
            next;
        }
    }
    push @runs, [$cp, $cp, 1, $delta];
}
printf "// Unicode %s, %d code points in %d runs.\n", Unicode::UCD::UnicodeVersion(), scalar(keys %upper),
    scalar(@runs);
printf "    {0x%04X, 0x%04X, %d, %d},\n", @$_ for @runs;
